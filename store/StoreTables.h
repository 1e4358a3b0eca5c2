// The five tables of a store made, looked for, and taken away again, wherever the store lives:
// the command-line tool and the tests make them; the program never does.
#pragma once

#include "StoreLocation.h"

#include <QStringList>

namespace StoreTables {

// The five empty tables; refuses when any of them exists, and leaves nothing made on failure.
void create(const StoreLocation &location);
bool anyExists(const StoreLocation &location);
// Removes the five, for a create whose filling failed.
void remove(const StoreLocation &location);

// On a server: every right a clerk's role needs on the tables, in words, and granted to `role`
// (a folder's rights are its files' permissions and group).
QStringList clerkRights();
void grantClerkRights(const StoreLocation &location, const QString &role);

} // namespace StoreTables
