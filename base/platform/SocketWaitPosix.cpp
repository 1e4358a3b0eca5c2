// poll() on one descriptor.
#include "SocketWait.h"

#include <poll.h>

namespace SocketWait {

void untilReadable(int socket, int ms)
{
    pollfd watched{socket, POLLIN, 0};
    ::poll(&watched, 1, ms); // an interrupted or failed wait only ends the slice early
}

} // namespace SocketWait
