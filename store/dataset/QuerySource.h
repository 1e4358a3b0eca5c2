// The rows of a query: the row ids that match, in the query's order, read once when the
// query opens (8 bytes a row), and the values of a block read by rowid when they are shown.
#pragma once

#include "RowSource.h"
#include <QStringList>
#include <memory>

class EngineConnection;
class SqlStatement;

class QuerySource : public RowSource {
public:
    // `where` and `orderBy` are SQLite text over the quoted table; `params` bind ?1, ?2, ...
    QuerySource(EngineConnection *db, const QString &table, const QStringList &columns, std::vector<FieldKind> kinds,
                const QString &where, const std::vector<QVariant> &params, const QString &orderBy);
    ~QuerySource() override;

    int count() override;
    std::vector<CachedRow> fetch(int start, int n, int total, const CachedRow *before, const CachedRow *after) override;
    std::optional<CachedRow> fetchRowid(qint64 rowid) override;
    int positionOf(const CachedRow &row, int total) override;
    std::optional<int> compare(const CachedRow &a, const CachedRow &b) const override;

private:
    std::vector<FieldKind> m_kinds;
    std::vector<qint64> m_rowids;
    std::unique_ptr<SqlStatement> m_byRowid;
};
