// The local SQL the program sends: SELECT * or a list of fields FROM one table with WHERE
// (comparisons, BETWEEN, LIKE, IS NULL, AND, OR, NOT, parentheses) and ORDER BY, and DELETE
// FROM one table with an optional WHERE. Names match without regard to letter case. The parse
// is compiled to SQLite SQL with every literal bound as a parameter; a text compared with a
// date field is read as a date in the locale's short form first. Anything else is refused with
// a message naming the token and its line.
#pragma once

#include "TField.h"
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
    bool descending = false;
};

struct Statement {
    enum class Kind { Select, Delete } kind = Kind::Select;
    QString tableName;             // exact file base name
    QStringList columns;           // selected columns, exact names; empty for "*"
    QString where;                 // SQLite condition text with ?NNN parameters; empty for none
    std::vector<QVariant> params;  // bound in order: ?1, ?2, ...
    std::vector<OrderTerm> orderBy;
};

// Throws StoreError with a message naming the offending token and its line.
Statement parse(const QString &text, const TableLookup &lookup);

} // namespace LocalSql
