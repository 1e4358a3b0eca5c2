// Table files for a folder, tables in a database for a server.
#include "StoreTables.h"

#include "EngineFactory.h"
#include "ServerEngine.h"
#include "StoreSchema.h"
#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StoreTables {

// Sends each request to the server engine or to the folder's table files, depending on the
// location's isServer flag, and keeps no state of its own.
void create(const StoreLocation &location)
{
    if (location.isServer)
        serverEngine().createTables(location.conninfo);
    else
        TableFiles::createAll(location.directory);
}

bool anyExists(const StoreLocation &location)
{
    if (location.isServer)
        return serverEngine().anyTableExists(location.conninfo);
    // One file is enough, so a partly made store counts as existing.
    for (const QString &table : StoreSchema::tableNames())
        if (QFileInfo::exists(QDir(location.directory).filePath(TableFiles::fileName(table))))
            return true;
    return false;
}

void remove(const StoreLocation &location)
{
    if (location.isServer) {
        serverEngine().dropTables(location.conninfo);
        return;
    }
    // Missing files are passed over, so a half-filled folder can be cleared too.
    for (const QString &table : StoreSchema::tableNames())
        QFile::remove(QDir(location.directory).filePath(TableFiles::fileName(table)));
}

QStringList clerkRights()
{
    return serverEngine().clerkRights();
}

// Doesn't look at isServer: the caller must pass a server location.
void grantClerkRights(const StoreLocation &location, const QString &role)
{
    serverEngine().grantClerkRights(location.conninfo, role);
}

} // namespace StoreTables
