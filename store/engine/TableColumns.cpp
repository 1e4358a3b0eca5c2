// Column kinds follow the declared type's words, as SQLite's own type affinity does.
#include "TableColumns.h"

#include "EngineConnection.h"

namespace TableColumns {

QString quoted(const QString &name)
{
    QString doubled = name;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

std::optional<TableShape> describe(EngineConnection *db, const QString &schema, const QString &tableName)
{
    return db->describe(schema, tableName);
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

bool hasUniqueIndex(EngineConnection *db, const QString &schema, const QString &table, const QString &column)
{
    return db->hasUniqueIndex(schema, table, column);
}

} // namespace TableColumns
