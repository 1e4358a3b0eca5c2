// The spooler lists printers, none included, when it runs; without it the listing fails.
#include "PrintService.h"

#include <windows.h>
#include <winspool.h>

bool printServiceReachable()
{
    DWORD needed = 0, returned = 0;
    if (EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &returned))
        return true;                                    // no printer at all
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER; // printers to list
}
