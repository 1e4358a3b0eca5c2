// POSIX streams make no difference between text and bytes.
#include "StandardStreams.h"

namespace StandardStreams {

void carryBytes() {}

} // namespace StandardStreams
