// An elevated token counts as the superuser: it passes the access checks a user's would not.
#include "UserIdentity.h"

#include <windows.h>

namespace UserIdentity {

bool isSuperuser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)
                          && elevation.TokenIsElevated;
    CloseHandle(token);
    return elevated;
}

bool userExists(const QString &name)
{
    const std::wstring account = name.toStdWString();
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    wchar_t domain[256];
    DWORD domainSize = 256;
    SID_NAME_USE use;
    return LookupAccountNameW(nullptr, account.c_str(), sid, &sidSize, domain, &domainSize, &use)
           && use == SidTypeUser;
}

} // namespace UserIdentity
