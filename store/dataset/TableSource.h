// The rows of one table file in the table's order: rowid order, or the key's order when the
// table has a unique index on its key column. Reads step from a known row by the order key
// (rows with no key first, by rowid), so that a block far into a large table costs no more
// than the first one; writes address rows by rowid.
#pragma once

#include "RowSource.h"
#include <QStringList>
#include <map>
#include <memory>

class EngineConnection;
class EngineRowCensus;
class SqlStatement;

class TableSource : public RowSource {
public:
    // `table` is the qualified, quoted table name; `keyColumn` empty for rowid order.
    // `hasTriggers`: the file has triggers on the table, so a written row is read back.
    // `census`: the engine's own count of the table's rows, null when it keeps none.
    // `updatable`: a condition a row must meet to be updated; empty for none.
    TableSource(EngineConnection *db, QString table, QStringList columns, std::vector<FieldKind> kinds,
                QString keyColumn, bool hasTriggers, std::unique_ptr<EngineRowCensus> census = nullptr,
                const QString &updatable = {});
    ~TableSource() override;

    int count() override;
    std::vector<CachedRow> fetch(int start, int n, int total, const CachedRow *before, const CachedRow *after) override;
    std::optional<CachedRow> fetchRowid(qint64 rowid) override;
    int positionOf(const CachedRow &row, int total) override;
    std::optional<int> compare(const CachedRow &a, const CachedRow &b) const override;
    bool readsAnyPositionCheaply() const override { return m_dense || (m_census && m_key.isEmpty()); }
    bool countReadsEveryRow() const override { return !m_census; }
    int countOf(const EngineRowCensus::Extent &extent) override;

    // Key seeks; a null key stands for an empty code (NULL or '').
    std::optional<CachedRow> findEqual(const QVariant &key);
    std::optional<CachedRow> findFirstAtLeast(const QVariant &key);

    qint64 insertRow(const std::vector<QVariant> &values);
    // False when the row is gone or does not meet the `updatable` condition. Only the columns
    // whose value differs from `before` (the row as read) are written: a key left as it was
    // keeps its index entry.
    bool updateRow(qint64 rowid, const std::vector<QVariant> &before, const std::vector<QVariant> &values);
    bool deleteRow(qint64 rowid);
    // The row just written with `values`, as a read would give it, without reading it; nullopt
    // when only a read can tell.
    std::optional<CachedRow> rowAsWritten(qint64 rowid, const std::vector<QVariant> &values) const;
    bool hasTriggers() const { return m_hasTriggers; }

private:
    struct Segment {
        QString where;   // rows of the segment
        QString order;   // the expression the segment is ordered by
        bool byRowid;
    };
    SqlStatement &prepared(const QString &sql);
    SqlStatement &kept(std::unique_ptr<SqlStatement> &statement, const QString &sql);
    std::vector<CachedRow> readRows(SqlStatement &st, const std::vector<QVariant> &params);
    std::vector<CachedRow> select(const QString &where, const QString &orderBy, int limit,
                                  const std::vector<QVariant> &params, int offset = 0);
    int countRead(SqlStatement &st); // the count it answers (0 for no row), reset after
    // `n` rows in rowid order from the row of rowid `first` (or the next one): the read by
    // position where positions are rowids, one statement kept for any `n`.
    std::vector<CachedRow> rowsFromRowid(qint64 first, int n);
    // `n` rows in the table's order after `from` (forward) or before it, from the first or the
    // last row when `from` is null; always in the table's order.
    enum class Direction { Forward, Backward };
    std::vector<CachedRow> step(const CachedRow *from, int n, Direction direction);
    int segmentOf(const CachedRow &row) const;
    QVariant anchorOf(const CachedRow &row, const Segment &s) const;
    QString fullOrder(bool descending) const;

    EngineConnection *m_db;
    QString m_table;
    QStringList m_columns;
    std::vector<FieldKind> m_kinds;
    QString m_key; // quoted key column, empty for rowid order
    QString m_selectList;
    std::vector<Segment> m_segments;
    std::map<QString, std::unique_ptr<SqlStatement>> m_prepared;
    // The row writes and the reads by rowid and by key, built once: edits and posts run them
    // for every row (a Save seeks each stock row), and a far row is read by one.
    QString m_byRowidSql, m_fromRowidSql, m_byKeySql, m_insertSql, m_updateSql, m_deleteSql;
    QString m_updatable; // the condition a row must meet to be updated; empty for none
    std::unique_ptr<SqlStatement> m_byRowid, m_fromRowid, m_insert, m_update, m_delete, m_byKey, m_count;
    // Updates of some columns only, by the bit set of the columns they write.
    std::map<quint64, std::unique_ptr<SqlStatement>> m_partialUpdates;
    SqlStatement &partialUpdate(quint64 columns);
    int m_keyIndex = -1; // the key column among m_columns
    bool m_hasTriggers = false;

    // Counted by the engine: the count costs no read of the table, nor does a position in
    // rowid order with gaps.
    std::unique_ptr<EngineRowCensus> m_census;

    // In rowid order with no gaps (a table only ever appended to), a position is a rowid away
    // from the first one, so a jump into the middle costs no skipping.
    bool m_dense = false;
    qint64 m_firstRowid = 0;
    qint64 m_lastRowid = 0;

    // Otherwise (and in key order) every 1024th row of each segment is kept with the number of
    // rows before it, read once in one pass over the order (keys only) when first needed and
    // kept in step with our own writes; a position is then found by skipping or counting at
    // most 1024 rows from the nearest one.
    struct Sample {
        CachedRow anchor; // rowid and key only
        int before;
    };
    static constexpr int sampleEvery = 1024;
    const std::vector<Sample> &samples();
    const Sample *sampleAtOrBefore(const CachedRow &row);
    void shiftSamples(const CachedRow &row, int delta);
    std::vector<Sample> m_samples;
    bool m_samplesValid = false;
};
