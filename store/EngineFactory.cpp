// A server location goes to PostgreSQL, a folder to its SQLite files.
#include "EngineFactory.h"

#include "LoadedModule.h"
#include "ServerEngine.h"
#include "SqliteConnection.h"

std::unique_ptr<EngineConnection> connectEngine(const StoreLocation &location)
{
    if (location.isServer)
        return serverEngine().connection(location);
    return std::make_unique<SqliteConnection>(location.directory, location.othersWaitMs, location.countApartFromBytes);
}

ServerEngine &serverEngine()
{
    // Found once: a failure is not kept, so a later use tries again.
    static ServerEngine &engine =
        LoadedModule::of<ServerEngine>(QStringLiteral("inventory-server-engine"), QStringLiteral("server engine"));
    return engine;
}
