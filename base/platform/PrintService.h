// Whether the computer's print service answers at all, to tell a clerk whose printers cannot
// be listed whether the service is down or there is no printer.
#pragma once

// True when the print service takes a connection: on Linux the one named now (CUPS_SERVER, the
// client settings, or the local one), on Windows the spooler.
bool printServiceReachable();
