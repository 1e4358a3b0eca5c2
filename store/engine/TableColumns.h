// The columns of a table as its engine declares them, and names quoted as SQL takes them.
#pragma once

#include "FieldKind.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class EngineConnection;

namespace TableColumns {

struct Column {
    QString name;
    QString declaredType;
    bool required = false; // NOT NULL without a default: a row written without it is refused
};

// A table or column name in double quotes, inner double quotes doubled.
QString quoted(const QString &name);
// A table as `schema` stores it: its name, its columns and whether triggers act on it.
struct TableShape {
    QString name;
    std::vector<Column> columns;
    bool hasTriggers = false;
};
// The table matched by name without regard to letter case; nullopt when there is none.
std::optional<TableShape> describe(EngineConnection *db, const QString &schema, const QString &tableName);
// "String", "Float", "Date", "Integer", or the declared type as written.
QString kindName(const QString &declaredType);
std::optional<FieldKind> fieldKind(const QString &declaredType);
const Column *find(const std::vector<Column> &columns, const QString &name);
// Whether a unique index of the table has `column` as its only column.
bool hasUniqueIndex(EngineConnection *db, const QString &schema, const QString &table, const QString &column);

} // namespace TableColumns
