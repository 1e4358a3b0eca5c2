// What a condition means on the table files is what it means in SQLite: nothing to translate.
#include "SqliteDialect.h"

#include "TableColumns.h"

using LocalSql::OrderTerm;
using LocalSql::Term;

// Turns terms that are already SQL text into SQLite conditions, each in its own parentheses so
// that it can stand inside a larger condition without changing precedence. Only orderTerm() quotes
// a name, since it gets a bare column.
QString SqliteDialect::compare(const Term &left, const QString &op, const Term &right) const
{
    return QStringLiteral("(%1 %2 %3)").arg(left.sql, op, right.sql);
}

QString SqliteDialect::between(const Term &value, const Term &low, const Term &high, bool negated) const
{
    return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
        .arg(value.sql, negated ? QStringLiteral("NOT ") : QString(), low.sql, high.sql);
}

QString SqliteDialect::like(const Term &value, const Term &pattern, bool negated) const
{
    // The arg() call with several arguments fills its places in one pass, so a %1 inside a
    // pattern's own text stays as it is.
    return QStringLiteral("(%1 %2LIKE %3)").arg(value.sql, negated ? QStringLiteral("NOT ") : QString(), pattern.sql);
}

QString SqliteDialect::isNull(const Term &value, bool negated) const
{
    return QStringLiteral("(%1 %2)").arg(value.sql,
                                         negated ? QStringLiteral("IS NOT NULL") : QStringLiteral("IS NULL"));
}

QString SqliteDialect::orderTerm(const OrderTerm &term) const
{
    return TableColumns::quoted(term.column) + (term.descending ? QStringLiteral(" DESC") : QString());
}
