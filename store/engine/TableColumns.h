// The columns of a table as its engine declares them, and the binding of a data set's
// declared fields to them by name, with the opening messages for a missing or mistyped column.
#pragma once

#include "TField.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class EngineConnection;
class TDataSet;

namespace TableColumns {

struct Column {
    QString name;
    QString declaredType;
    bool required = false; // NOT NULL without a default: a row written without it is refused
};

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
// The exact column names of the declared fields, in field order. Throws "<object>: Field '%s'
// not found" or "<object>: Type mismatch for field '%s', expecting: %s actual: %s".
QStringList bindFields(const TDataSet &dataSet, const std::vector<Column> &columns);
// Whether a unique index of the table has `column` as its only column.
bool hasUniqueIndex(EngineConnection *db, const QString &schema, const QString &table, const QString &column);

} // namespace TableColumns
