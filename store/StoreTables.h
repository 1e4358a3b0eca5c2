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

} // namespace StoreTables
