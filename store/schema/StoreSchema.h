// The five tables of every store: their names, their declared fields and the posting mark the
// two entry tables carry, whichever engine holds them.
#pragma once

#include "FieldKind.h"
#include "LocalSql.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace StoreSchema {

// "tbpersediaan", "tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_", in the order they open.
QStringList tableNames();
// A declared field: its column name, kind and size in characters (0 for doubles and dates).
struct Field {
    QString name;
    FieldKind kind;
    int size;
};
// The declared fields of one of the five tables in their order, without the posting mark;
// empty for any other name.
std::vector<Field> fields(const QString &tableName);
// Whether the table is one of the two entry tables, which carry the posting mark.
bool isEntryTable(const QString &tableName);
// One of the five tables as declared, found by a name in any letter case: what the local SQL
// may name, for reading statements without a folder of files.
std::optional<LocalSql::TableInfo> declaredTable(const QString &name);
// Name of the posting-mark column carried by the two entry tables.
QString postingMarkColumn();

} // namespace StoreSchema
