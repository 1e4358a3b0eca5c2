// The local SQL's conditions and row order written for the server so that they select and
// order the rows that SQLite selects and orders on the table files. PostgreSQL refuses to
// compare a number with a text or to match a number with LIKE, reads an untyped parameter by
// what it meets, folds no letter case in LIKE and takes "\" as LIKE's escape, sorts NULL last and
// keeps NaN as a number: here every term is typed and SQLite's rules are written out.
#pragma once

#include "LocalSql.h"

class PostgresDialect : public LocalSql::Dialect {
public:
    QString compare(const LocalSql::Term &left, const QString &op, const LocalSql::Term &right) const override;
    QString between(const LocalSql::Term &value, const LocalSql::Term &low, const LocalSql::Term &high,
                    bool negated) const override;
    QString like(const LocalSql::Term &value, const LocalSql::Term &pattern, bool negated) const override;
    QString isNull(const LocalSql::Term &value, bool negated) const override;
    QString orderTerm(const LocalSql::OrderTerm &term) const override;
};
