// A server location goes to PostgreSQL, a folder to its SQLite files.
#include "EngineFactory.h"

#include "PostgresConnection.h"
#include "SqliteConnection.h"

std::unique_ptr<EngineConnection> connectEngine(const StoreLocation &location)
{
    if (location.isServer)
        return std::make_unique<PostgresConnection>(location.conninfo, location.othersWaitMs,
                                                    location.statementBoundMs);
    return std::make_unique<SqliteConnection>(location.directory, location.othersWaitMs, location.countApartFromBytes);
}
