// The five tables of a store made, looked for, and taken away again, wherever the store lives:
// the command-line tool and the tests make them; the program never does.
#pragma once

#include "StoreLocation.h"

namespace StoreTables {

// The five empty tables; refuses when any of them exists, and leaves nothing made on failure.
void create(const StoreLocation &location);
bool anyExists(const StoreLocation &location);
// Removes the five, for a create whose filling failed.
void remove(const StoreLocation &location);
// Copies the five tables' rows, in their stored order and with their posting marks, into the
// target in one transaction, all five read from the source at one moment; the target's tables
// are made when it has none, and a target that holds any row is refused. Nothing is left in the
// target when the copy fails. Returns the number of rows copied.
qint64 copy(const StoreLocation &from, const StoreLocation &to);

} // namespace StoreTables
