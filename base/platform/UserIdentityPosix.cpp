// The effective user id and the user database.
#include "UserIdentity.h"

#include <pwd.h>
#include <unistd.h>

namespace UserIdentity {

bool isSuperuser()
{
    return ::geteuid() == 0;
}

bool userExists(const QString &name)
{
    return ::getpwnam(name.toLocal8Bit().constData()) != nullptr;
}

} // namespace UserIdentity
