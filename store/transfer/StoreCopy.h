// A store's rows moved into another store through the engine seam on both sides.
#pragma once

#include "StoreLocation.h"

namespace StoreTables {

// Copies the five tables' rows, in their stored order and with their posting marks, into the
// target in one transaction, all five read from the source at one moment; the target's tables
// are made when it has none, and a target that holds any row is refused. Nothing is left in the
// target when the copy fails. Returns the number of rows copied.
qint64 copy(const StoreLocation &from, const StoreLocation &to);

} // namespace StoreTables
