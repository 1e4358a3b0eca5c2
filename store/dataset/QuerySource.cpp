// A query's rows: its matching row ids in order, its values by rowid.
#include "QuerySource.h"

#include "SqlStatement.h"

#include <QScopeGuard>
#include <algorithm>

// Steps the id query to its end here, so positions stay fixed for the life of the source. Column
// names are quoted below, but the table name goes into both statements as given and must come
// already quoted.
QuerySource::QuerySource(EngineConnection *db, const QString &table, const QStringList &columns,
                         std::vector<FieldKind> kinds, const QString &where, const std::vector<QVariant> &params,
                         const QString &orderBy)
    : m_kinds(std::move(kinds))
{
    QString sql = QStringLiteral("SELECT rowid FROM %1").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // Closing with rowid gives rows of equal sort values a fixed order, and is the whole order
    // when none is asked for.
    sql += QStringLiteral(" ORDER BY ") + (orderBy.isEmpty() ? QString() : orderBy + QStringLiteral(", "))
           + QStringLiteral("rowid");
    SqlStatement ids(db, sql);
    ids.bindAll(params);
    while (ids.step())
        m_rowids.push_back(ids.columnInt(0));
    ids.reset();

    QStringList list;
    for (const QString &c : columns)
        list << TableColumns::quoted(c);
    m_byRowid = std::make_unique<SqlStatement>(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(list.join(u','), table));
}

QuerySource::~QuerySource() = default;

int QuerySource::count()
{
    return int(m_rowids.size());
}

// Positions index the id list directly, so neither neighbour is needed. The range is cut to the
// list: of 100 ids, start 90 and n 40 give the ten rows 90 to 99.
std::vector<CachedRow> QuerySource::fetch(int start, int n, int, const CachedRow *, const CachedRow *)
{
    std::vector<CachedRow> rows;
    for (int i = std::max(0, start); i < std::min(start + n, count()); ++i) {
        auto row = fetchRowid(m_rowids[size_t(i)]);
        if (!row) { // removed since the query opened: shown empty rather than shifting the rows
            row = CachedRow{m_rowids[size_t(i)], {}, std::vector<QVariant>(m_kinds.size())};
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

std::optional<CachedRow> QuerySource::fetchRowid(qint64 rowid)
{
    m_byRowid->bind(1, QVariant(rowid));
    std::optional<CachedRow> row;
    {
        // SQLite refuses new bindings on a statement in mid-step, so the guard resets it on every
        // way out, an exception included.
        const auto resetAfter = qScopeGuard([&] { m_byRowid->reset(); });
        if (m_byRowid->step()) {
            row = CachedRow{rowid, {}, {}};
            for (size_t i = 0; i < m_kinds.size(); ++i)
                row->values.push_back(fieldValueOf(m_kinds[i], m_byRowid->column(int(i))));
            ++m_rowsFetched;
        }
    }
    return row;
}

int QuerySource::positionOf(const CachedRow &row, int)
{
    const auto it = std::find(m_rowids.begin(), m_rowids.end(), row.rowid);
    return it == m_rowids.end() ? 0 : int(it - m_rowids.begin());
}

// The engine worked out the order and the rows here carry no key, so RowCache::positionOf gets no
// answer for a query.
std::optional<int> QuerySource::compare(const CachedRow &, const CachedRow &) const
{
    return std::nullopt;
}
