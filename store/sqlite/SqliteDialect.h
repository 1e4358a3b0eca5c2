// SQLite's own SQL for the local SQL's conditions and row order, on the table files: the
// conditions as written.
#pragma once

#include "LocalSql.h"

class SqliteDialect : public LocalSql::Dialect {
public:
    QString compare(const LocalSql::Term &left, const QString &op, const LocalSql::Term &right) const override;
    QString between(const LocalSql::Term &value, const LocalSql::Term &low, const LocalSql::Term &high,
                    bool negated) const override;
    QString like(const LocalSql::Term &value, const LocalSql::Term &pattern, bool negated) const override;
    QString isNull(const LocalSql::Term &value, bool negated) const override;
    QString orderTerm(const LocalSql::OrderTerm &term) const override;
};
