// Column kinds follow the declared type's words, as SQLite's own type affinity does.
#include "TableColumns.h"

#include "SqlStatement.h"
#include "StoreError.h"
#include "TDataSet.h"
#include "TableFiles.h"

namespace TableColumns {

// Reads a table's shape from SQLite's catalogue and matches it with the fields a data set
// declares. describe yields the columns with their declared types, kindName and fieldKind turn
// those types into field kinds, and bindFields uses both to check each field and return the column
// names as stored. Names match without regard to letter case throughout.
QString quoted(const QString &name)
{
    return TableFiles::quotedName(name);
}

// One statement for the name, the columns and the triggers: opening five tables ran a dozen
// such reads, each prepared and each taking the file's lock on its own.
std::optional<TableShape> describe(sqlite3 *db, const QString &schema, const QString &tableName)
{
    SqlStatement st(db, QStringLiteral("SELECT m.name, p.name, p.type, EXISTS (SELECT 1 FROM %1.sqlite_master "
                                       "WHERE type = 'trigger' AND tbl_name = m.name COLLATE NOCASE) "
                                       "FROM %1.sqlite_master AS m, pragma_table_info(m.name, ?2) AS p "
                                       "WHERE m.type = 'table' AND m.name = ?1 COLLATE NOCASE ORDER BY p.cid")
                            .arg(quoted(schema)));
    st.bind(1, tableName);
    st.bind(2, schema);
    std::optional<TableShape> shape;
    while (st.step()) {
        // The name and the trigger flag repeat on every row, so the first supplies them. Without
        // rows the result stays empty, meaning no such table.
        if (!shape)
            shape = TableShape{st.column(0).toString(), {}, st.columnInt(3) != 0};
        shape->columns.push_back({st.column(1).toString(), st.column(2).toString()});
    }
    st.reset();
    return shape;
}

QString kindName(const QString &declaredType)
{
    // The order of the tests decides when several words match: "DATETIME" is Date before anything
    // else is tried, and INT goes before CHAR, as in SQLite's affinity rules. "VARCHAR(20)" gives
    // String.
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
    // An unknown type comes back as declared, so the mismatch message can show it.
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
    // Integer ends here too, having a name for messages but no field kind.
    return std::nullopt;
}

// The result points into the caller's vector and lasts only as long as that does.
const Column *find(const std::vector<Column> &columns, const QString &name)
{
    for (const Column &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Names come back in field order, and columns without a field are ignored. The first field that is
// missing or of another kind throws.
QStringList bindFields(const TDataSet &dataSet, const std::vector<Column> &columns)
{
    QStringList names;
    for (const auto &field : dataSet.fields()) {
        const Column *column = find(columns, field->fieldName());
        if (!column)
            throw StoreError(QStringLiteral("%1: Field '%2' not found").arg(dataSet.objectName(), field->fieldName()));
        // An empty kind equals no field kind, so an INTEGER column is refused for any field.
        if (fieldKind(column->declaredType) != field->kind())
            throw StoreError(QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                                 .arg(dataSet.objectName(), field->fieldName(), field->kindName(), kindName(column->declaredType)));
        names << column->name;
    }
    return names;
}

// Only an index on this single column counts: a unique index over two columns still allows repeats
// in either one.
bool hasUniqueIndex(sqlite3 *db, const QString &schema, const QString &table, const QString &column)
{
    SqlStatement st(db, QStringLiteral("SELECT 1 FROM pragma_index_list(?1, ?2) AS i WHERE i.\"unique\" "
                                       "AND (SELECT count(*) FROM pragma_index_info(i.name, ?2)) = 1 "
                                       "AND (SELECT name FROM pragma_index_info(i.name, ?2)) = ?3 COLLATE NOCASE"));
    st.bind(1, table);
    st.bind(2, schema);
    st.bind(3, column);
    const bool found = st.step();
    st.reset();
    return found;
}

} // namespace TableColumns
