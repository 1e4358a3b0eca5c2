// The five table files of a folder on one engine connection, opened for writing, for the
// subcommands that fill them in bulk.
#pragma once

#include "Engine.h"

#include <QHash>
#include <QString>

class TableFolder {
public:
    // Throws StoreError when a table is missing, damaged, or cannot be written.
    explicit TableFolder(const StoreLocation &location);

    Engine &engine() { return m_engine; }
    // The table's name qualified by its schema, ready to go into SQL: "tbpenerimaan"."tbpenerimaan".
    QString table(const QString &tableName) const;

private:
    Engine m_engine;
    QHash<QString, QString> m_qualified;
};
