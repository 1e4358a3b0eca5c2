// Qt lists no printers both when there are none and when the service is down; the service's
// own client library tells the two apart by connecting to it.
#include "PrintService.h"

#include <cups/cups.h>

bool printServiceReachable()
{
    // The server is looked up again each time: the one named at the first print may be gone,
    // or started since.
    cupsSetServer(nullptr);
    http_t *connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!connection)
        return false;
    httpClose(connection);
    return true;
}
