// SQLite's rules of comparison, LIKE and order, written in the server's SQL. SQLite converts
// before it compares: a DOUBLE or DATE column (numeric affinity) turns a text it meets into a
// number when the text reads as one, and a VARCHAR column (text affinity) turns a number
// parameter into its text; then NULL gives NULL, numbers compare as numbers, texts byte by byte,
// and any number sorts before any text. LIKE reads both sides as texts, folds ASCII letters
// only and has no escape character. NULL sorts first; NaN is NULL (SQLite keeps it so).
#include "PostgresDialect.h"

#include "TableColumns.h"

#include <functional>

using LocalSql::Term;

namespace {

bool isColumn(const Term &t, FieldKind kind)
{
    return t.type == Term::Type::Column && t.kind == kind;
}

// A DOUBLE or DATE column, which makes SQLite read a text it meets as a number where it can.
bool hasNumericAffinity(const Term &t)
{
    return t.type == Term::Type::Column && t.kind != FieldKind::String;
}

// A text SQLite reads as a number under numeric affinity: spaces around a decimal number with an
// optional sign and exponent ("5", " 5 ", "5.", ".5e1", "+5"; not "1e", "0x5", "Inf").
const char *const numberPattern =
    R"(E'^[ \\t\\n\\v\\f\\r]*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?[ \\t\\n\\v\\f\\r]*$')";

// A number as SQLite writes it as text (printf "%!.15g"): 15 significant digits, trailing zeros
// dropped but one after the point ("2.0"), exponent form below 1e-4 and from 1e15 on ("1.0e+15",
// "1.5e-07"), "Inf" and "-Inf". Casting to numeric rounds to those 15 digits already.
QString numberText(const QString &x)
{
    const QString n = QStringLiteral("(%1)::numeric").arg(x);
    const QString e = QStringLiteral("floor(log(abs(NULLIF(%1, 0))))::int").arg(n);
    const QString mantissa =
        QStringLiteral(
            "trim_scale(CASE WHEN %2 < 0 THEN %1 * 10::numeric ^ (-%2) ELSE %1 / 10::numeric ^ %2 END)::text")
            .arg(n, e);
    const auto withPoint = [](const QString &t) {
        return QStringLiteral("(%1 || CASE WHEN strpos(%1, '.') = 0 THEN '.0' ELSE '' END)").arg(t);
    };
    return QStringLiteral(
               "(CASE WHEN %1 = 'Infinity' THEN 'Inf' WHEN %1 = '-Infinity' THEN '-Inf' WHEN %2 = 0 THEN '0.0' "
               "WHEN %3 < -4 OR %3 >= 15 THEN %4 || CASE WHEN %3 < 0 THEN 'e-' ELSE 'e+' END "
               "|| CASE WHEN abs(%3) < 10 THEN '0' ELSE '' END || abs(%3) ELSE %5 END)")
        .arg(x, n, e, withPoint(mantissa), withPoint(QStringLiteral("trim_scale(%1)::text").arg(n)));
}

// A term as a number: a DOUBLE column with NaN as NULL, or a number parameter.
QString numberOf(const Term &t)
{
    if (t.type == Term::Type::Column)
        return QStringLiteral("NULLIF(%1::float8, 'NaN')").arg(t.sql);
    return t.sql + QStringLiteral("::float8");
}

// A term as SQLite's text of it: dates in ISO form as the files keep them, numbers as above.
QString textOf(const Term &t)
{
    switch (t.type) {
    case Term::Type::Column:
        if (t.kind == FieldKind::String)
            return t.sql;
        if (t.kind == FieldKind::Date)
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(t.sql);
        return numberText(numberOf(t));
    case Term::Type::Number:
        return numberText(numberOf(t));
    case Term::Type::Text:
    case Term::Type::Date:
        return t.sql + QStringLiteral("::text");
    }
    return t.sql;
}

// One side once SQLite's conversion is done: a number, a text, or a date (a text that compares
// as its date does, and so natively); `sql` in that form.
struct Value {
    enum class Kind { Number, Text, Date } kind;
    QString sql;
};

QString compareValues(const Value &a, const QString &op, const Value &b)
{
    using K = Value::Kind;
    const bool aNumber = a.kind == K::Number, bNumber = b.kind == K::Number;
    if ((aNumber && bNumber) || (a.kind == K::Date && b.kind == K::Date))
        return QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql);
    if (!aNumber && !bNumber)
        return QStringLiteral("(%1 COLLATE \"C\" %2 %3)").arg(a.sql, op, b.sql);
    return QStringLiteral("(CASE WHEN %1 IS NULL OR %2 IS NULL THEN NULL ELSE %3 %4 %5 END)")
        .arg(a.sql, b.sql, aNumber ? QStringLiteral("0") : QStringLiteral("1"), op,
             bNumber ? QStringLiteral("0") : QStringLiteral("1"));
}

// The ways a side may compare: one, or for a text that meets a DOUBLE or DATE column, as a
// number when it reads as one and as a text otherwise.
struct Side {
    Value value;
    bool mayBeNumber = false; // then `value` is the text
};

Side sideOf(const Term &t, const Term &other)
{
    using K = Value::Kind;
    const bool dates = (t.type == Term::Type::Date || isColumn(t, FieldKind::Date))
                       && (other.type == Term::Type::Date || isColumn(other, FieldKind::Date));
    if (dates) // compared as dates: ISO texts order as their dates do
        return {{K::Date, t.type == Term::Type::Date ? t.sql + QStringLiteral("::date") : t.sql}};
    switch (t.type) {
    case Term::Type::Column:
        if (t.kind == FieldKind::Float)
            return {{K::Number, numberOf(t)}};
        if (t.kind == FieldKind::Date)
            return {{K::Text, textOf(t)}};
        return {{K::Text, t.sql}, hasNumericAffinity(other)};
    case Term::Type::Number:
        if (isColumn(other, FieldKind::String))
            return {{K::Text, textOf(t)}};
        return {{K::Number, numberOf(t)}};
    case Term::Type::Text:
        return {{K::Text, textOf(t)}, hasNumericAffinity(other)};
    case Term::Type::Date: // an ISO date never reads as a number
        return {{K::Text, textOf(t)}};
    }
    return {{K::Text, t.sql}};
}

QString asNumberOrText(const Side &side, const std::function<QString(const Value &)> &compareWith)
{
    if (!side.mayBeNumber)
        return compareWith(side.value);
    return QStringLiteral("(CASE WHEN %1 ~ %2 THEN %3 ELSE %4 END)")
        .arg(side.value.sql, QLatin1String(numberPattern),
             compareWith({Value::Kind::Number, QStringLiteral("(%1)::float8").arg(side.value.sql)}),
             compareWith(side.value));
}

} // namespace

QString PostgresDialect::compare(const Term &left, const QString &op, const Term &right) const
{
    const Side l = sideOf(left, right), r = sideOf(right, left);
    return asNumberOrText(l, [&](const Value &a) {
        return asNumberOrText(r, [&](const Value &b) { return compareValues(a, op, b); });
    });
}

QString PostgresDialect::between(const Term &value, const Term &low, const Term &high, bool negated) const
{
    const QString both = QStringLiteral("(%1 AND %2)").arg(compare(value, QStringLiteral(">="), low),
                                                           compare(value, QStringLiteral("<="), high));
    return negated ? QStringLiteral("(NOT %1)").arg(both) : both;
}

QString PostgresDialect::like(const Term &value, const Term &pattern, bool negated) const
{
    // ILIKE under the "C" collation folds ASCII letters only, as SQLite's LIKE does.
    return QStringLiteral("(%1 COLLATE \"C\" %2ILIKE %3 ESCAPE '')")
        .arg(textOf(value), negated ? QStringLiteral("NOT ") : QString(), textOf(pattern));
}

QString PostgresDialect::isNull(const Term &value, bool negated) const
{
    QString sql = value.sql; // a text or date column
    if (isColumn(value, FieldKind::Float) || value.type == Term::Type::Number)
        sql = numberOf(value);
    else if (value.type != Term::Type::Column)
        sql = textOf(value);
    return QStringLiteral("(%1 %2)").arg(sql, negated ? QStringLiteral("IS NOT NULL") : QStringLiteral("IS NULL"));
}

QString PostgresDialect::orderTerm(const LocalSql::OrderTerm &term) const
{
    const QString column = TableColumns::quoted(term.column);
    QString sql = term.kind == FieldKind::Float    ? numberOf({Term::Type::Column, term.kind, column})
                  : term.kind == FieldKind::String ? column + QStringLiteral(" COLLATE \"C\"")
                                                   : column;
    return sql + (term.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}
