// The rows of each table counted by the server itself, kept by triggers as rows are written,
// so that the first screen, a jump to the end and a jump to any row of a large table cost a
// keyed read instead of a count of the table. Two small tables beside the five hold the counts
// as deltas that each write statement appends (a running total rewritten by every statement
// would pile up row versions within a long Save): the rows of each table in all, and the rows
// of each range of 4096 consecutive rowids. Every 512th write statement folds its table's
// deltas into one row per range. The deltas commit and roll back with the rows they count, so
// the sums are exact under any number of writers, savepoints and rollbacks.
#pragma once

#include "PostgresLink.h"

class PostgresStatement;

class PostgresRowCensus : public EngineRowCensus {
public:
    // The statements that make the counts for the five tables of `schema` (the trigger
    // functions name the count tables by their schema, so a writer's search path does not
    // matter); run after the tables are made, in the same transaction.
    static QStringList createStatements(const QString &schema, const QStringList &tables);
    // The counts for a table made before them: `table` locked against writers while its rows
    // are counted once and its triggers made; run in one transaction.
    static QStringList addStatements(const QString &schema, const QString &table);
    // Adds them on an idle connection, when the table can be locked at once and the user may;
    // otherwise leaves the table as it is. True when added.
    static bool addIfSafe(PostgresConnection::Impl &link, const QString &table);
    // The count tables and functions dropped, after the five tables.
    static QStringList dropStatements(const QString &schema);
    // What the triggers write with the writer's own rights: the two count tables, and the
    // sequence that paces the folds.
    static const char *const countsName, *const rangesName, *const foldsName;
    // An SQL condition on the catalog row `c` of a table of the current schema: its counts are
    // kept and can be read on this connection.
    static QString keptCondition();

    PostgresRowCensus(PostgresConnection::Impl &link, const QString &tableName);
    ~PostgresRowCensus() override;

    Extent extent() override;
    qint64 rowsBefore(qint64 rowid) override;
    std::optional<qint64> rowidAt(qint64 position) override;

private:
    PostgresConnection::Impl &m_link;
    QString m_tableName;
    QString m_qualified;
    std::unique_ptr<PostgresStatement> m_extent, m_before, m_at;
};
