/* The tablet interface header the windows platform plugin includes, from Debian's wine source
   (wine-wintab.h beside this file in the Qt source, LGPL). Qt's own copy is not in Debian's
   qt6-base source; Wine's needs two names from Wine's own headers, and Qt's code the calling
   convention macro of the tablet vendor's header. */
#ifndef INVENTORY_WINTAB_WRAPPER_H
#define INVENTORY_WINTAB_WRAPPER_H
#include <windows.h>
#ifdef UNICODE
#define WINELIB_NAME_AW(name) name##W
#else
#define WINELIB_NAME_AW(name) name##A
#endif
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#define API WINAPI
#include "wine-wintab.h"
#endif
