// Whether a Windows build's test runs under Wine rather than on Windows: Wine's ntdll exports
// wine_get_version, which Windows' own has never had. A check that meets one of Wine's own
// shortfalls is skipped there alone, saying which.
#pragma once

#include <QLibrary>

inline bool underWine()
{
#ifdef Q_OS_WIN
    return QLibrary::resolve(QStringLiteral("ntdll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}
