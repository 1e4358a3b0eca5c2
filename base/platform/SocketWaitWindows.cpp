// WSAPoll on the SOCKET the client library gives.
#include "SocketWait.h"

#include <winsock2.h>

namespace SocketWait {

void untilReadable(int socket, int ms)
{
    WSAPOLLFD watched{SOCKET(socket), POLLRDNORM, 0};
    WSAPoll(&watched, 1, ms); // a failed wait only ends the slice early
}

} // namespace SocketWait
