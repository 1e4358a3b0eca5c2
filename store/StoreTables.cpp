// Table files for a folder, tables in a database for a server.
#include "StoreTables.h"

#include "PostgresClerkRights.h"
#include "PostgresTables.h"
#include "StoreSchema.h"
#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StoreTables {

void create(const StoreLocation &location)
{
    if (location.isServer)
        PostgresTables::createAll(location.conninfo);
    else
        TableFiles::createAll(location.directory);
}

bool anyExists(const StoreLocation &location)
{
    if (location.isServer)
        return PostgresTables::anyExists(location.conninfo);
    for (const QString &table : StoreSchema::tableNames())
        if (QFileInfo::exists(QDir(location.directory).filePath(TableFiles::fileName(table))))
            return true;
    return false;
}

void remove(const StoreLocation &location)
{
    if (location.isServer) {
        PostgresTables::dropAll(location.conninfo);
        return;
    }
    for (const QString &table : StoreSchema::tableNames())
        QFile::remove(QDir(location.directory).filePath(TableFiles::fileName(table)));
}

QStringList clerkRights()
{
    return PostgresClerkRights::described();
}

void grantClerkRights(const StoreLocation &location, const QString &role)
{
    PostgresClerkRights::grant(location.conninfo, role);
}

} // namespace StoreTables
