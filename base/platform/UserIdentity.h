// Who the program runs as, for what only some users may do: a superuser passes every access
// check, so tests of a refusal by access rights need another user to play.
#pragma once

#include <QString>

namespace UserIdentity {

// Root here; an elevated administrator on Windows.
bool isSuperuser();
// Whether the system knows a user of that name.
bool userExists(const QString &name);

} // namespace UserIdentity
