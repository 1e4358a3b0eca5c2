// Opens the five table files of a folder for the bulk-writing subcommands.
#include "TableFolder.h"

#include "EngineFactory.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableColumns.h"

// Attaches each schema table to one engine connection and keeps the qualified names that table()
// hands out for SQL.
TableFolder::TableFolder(const StoreLocation &location) : m_engine(connectEngine(location))
{
    for (const QString &name : StoreSchema::tableNames()) {
        const Engine::Attached attached = m_engine.attach(name);
        // One read-only table fails the whole construction, so no bulk write starts on part of the
        // set.
        if (!attached.writable)
            throw StoreError(QStringLiteral("%1 cannot be written: %2")
                                 .arg(m_engine.connection().tableNoun(), m_engine.placeOf(name)));
        m_qualified.insert(name, TableColumns::quoted(attached.schema) + u'.' + TableColumns::quoted(name));
    }
}

QString TableFolder::table(const QString &tableName) const
{
    // A name outside StoreSchema::tableNames() yields an empty string, not an error.
    return m_qualified.value(tableName);
}
