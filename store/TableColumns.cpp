// Column kinds follow the declared type's words, as SQLite's own type affinity does.
#include "TableColumns.h"

#include "SqlStatement.h"
#include "StoreError.h"
#include "TDataSet.h"
#include "TableFiles.h"

namespace TableColumns {

QString quoted(const QString &name)
{
    return TableFiles::quotedName(name);
}

std::optional<QString> storedTableName(sqlite3 *db, const QString &schema, const QString &tableName)
{
    SqlStatement st(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
                            .arg(quoted(schema)));
    st.bind(1, tableName);
    std::optional<QString> name;
    if (st.step())
        name = st.column(0).toString();
    st.reset();
    return name;
}

std::vector<Column> columnsOf(sqlite3 *db, const QString &schema, const QString &table)
{
    SqlStatement st(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(schema), quoted(table)));
    std::vector<Column> columns;
    while (st.step())
        columns.push_back({st.column(1).toString(), st.column(2).toString()});
    st.reset();
    return columns;
}

QString kindName(const QString &declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return QStringLiteral("Date");
    if (t.contains(QLatin1String("INT")))
        return QStringLiteral("Integer");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return QStringLiteral("String");
    if (t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("REAL"))
        || t.contains(QLatin1String("MONEY")))
        return QStringLiteral("Float");
    return declaredType;
}

std::optional<FieldKind> fieldKind(const QString &declaredType)
{
    const QString kind = kindName(declaredType);
    if (kind == QLatin1String("String"))
        return FieldKind::String;
    if (kind == QLatin1String("Float"))
        return FieldKind::Float;
    if (kind == QLatin1String("Date"))
        return FieldKind::Date;
    return std::nullopt;
}

const Column *find(const std::vector<Column> &columns, const QString &name)
{
    for (const Column &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList bindFields(const TDataSet &dataSet, const std::vector<Column> &columns)
{
    QStringList names;
    for (const auto &field : dataSet.fields()) {
        const Column *column = find(columns, field->fieldName());
        if (!column)
            throw StoreError(QStringLiteral("%1: Field '%2' not found").arg(dataSet.objectName(), field->fieldName()));
        if (fieldKind(column->declaredType) != field->kind())
            throw StoreError(QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                                 .arg(dataSet.objectName(), field->fieldName(), field->kindName(), kindName(column->declaredType)));
        names << column->name;
    }
    return names;
}

bool hasTriggers(sqlite3 *db, const QString &schema, const QString &table)
{
    SqlStatement st(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE")
                            .arg(quoted(schema)));
    st.bind(1, table);
    const bool any = st.step();
    st.reset();
    return any;
}

bool hasUniqueIndex(sqlite3 *db, const QString &schema, const QString &table, const QString &column)
{
    SqlStatement list(db, QStringLiteral("PRAGMA %1.index_list(%2)").arg(quoted(schema), quoted(table)));
    QStringList unique;
    while (list.step())
        if (list.columnInt(2) != 0)
            unique << list.column(1).toString();
    list.reset();
    for (const QString &index : unique) {
        SqlStatement info(db, QStringLiteral("PRAGMA %1.index_info(%2)").arg(quoted(schema), quoted(index)));
        QStringList names;
        while (info.step())
            names << info.column(2).toString();
        info.reset();
        if (names.size() == 1 && names.front().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace TableColumns
