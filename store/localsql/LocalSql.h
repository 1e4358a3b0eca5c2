// The local SQL the program sends: SELECT * or a list of fields FROM one table with WHERE
// (comparisons, BETWEEN, LIKE, IS NULL, AND, OR, NOT, parentheses) and ORDER BY, and DELETE
// FROM one table with an optional WHERE. Names match without regard to letter case. The parse
// is compiled to the engine's SQL with every literal bound as a parameter; a text compared with
// a date field is read as a date in the locale's short form first. What a condition means is
// what it means in SQLite on the table files; an engine of other rules writes it in a dialect
// of its own that keeps that meaning. Anything else is refused with a message naming the token
// and its line.
#pragma once

#include "FieldKind.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace LocalSql {

struct Column {
    QString name;   // as in the file ("Tgl.Penerimaan")
    FieldKind kind; // String, Float or Date (other kinds are never compared specially)
};

struct TableInfo {
    QString tableName; // file base name as stored ("tbpenerimaan")
    std::vector<Column> columns;
};

// Finds a table by the name a statement uses, without regard to letter case.
using TableLookup = std::function<std::optional<TableInfo>(const QString &name)>;

struct OrderTerm {
    QString column; // exact column name
    FieldKind kind = FieldKind::String;
    bool descending = false;
};

// One side of a comparison as the statement binds it: a column of the table, or a parameter
// bound as a number, as a text, or as a date's ISO text (a text compared with a date field).
struct Term {
    enum class Type { Column, Number, Text, Date } type = Type::Column;
    FieldKind kind = FieldKind::String; // of a column
    QString sql;                        // the column's quoted name, or the parameter's ?N
};

// How an engine writes the pieces of a condition and of the row order. Comparison operators
// come as "=", "<>", "<", "<=", ">", ">=".
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual QString compare(const Term &left, const QString &op, const Term &right) const = 0;
    virtual QString between(const Term &value, const Term &low, const Term &high, bool negated) const = 0;
    virtual QString like(const Term &value, const Term &pattern, bool negated) const = 0;
    virtual QString isNull(const Term &value, bool negated) const = 0;
    virtual QString orderTerm(const OrderTerm &term) const = 0;
};

struct Statement {
    enum class Kind { Select, Delete } kind = Kind::Select;
    QString tableName;             // exact file base name
    QStringList columns;           // selected columns, exact names; empty for "*"
    QString where;                 // condition in the dialect's SQL with ?NNN parameters; empty for none
    std::vector<QVariant> params;  // bound in order: ?1, ?2, ...
    std::vector<OrderTerm> orderBy;
};

// Throws StoreError with a message naming the offending token and its line.
Statement parse(const QString &text, const TableLookup &lookup, const Dialect &dialect);

} // namespace LocalSql
