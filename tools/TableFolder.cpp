// Opens the five table files of a folder for the bulk-writing subcommands.
#include "TableFolder.h"

#include "StoreError.h"
#include "TableFiles.h"

TableFolder::TableFolder(const StoreLocation &location) : m_engine(location)
{
    for (const QString &name : TableFiles::tableNames()) {
        const Engine::Attached attached = m_engine.attach(name);
        if (!attached.writable)
            throw StoreError(QStringLiteral("%1 cannot be written: %2").arg(m_engine.connection().tableNoun(), m_engine.placeOf(name)));
        m_qualified.insert(name, TableFiles::quotedName(attached.schema) + u'.' + TableFiles::quotedName(name));
    }
}

QString TableFolder::table(const QString &tableName) const
{
    return m_qualified.value(tableName);
}
