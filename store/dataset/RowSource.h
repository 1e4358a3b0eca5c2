// Where a data set reads its rows from: rows in the data set's order, fetched a block at a
// time next to a row already known (keyset stepping), so that no read depends on how far into
// a large table the rows lie.
#pragma once

#include "EngineConnection.h"
#include "TField.h"
#include <QVariant>
#include <optional>
#include <vector>

struct CachedRow {
    qint64 rowid = 0;
    QVariant key;                // the order key as stored; unused in rowid order
    std::vector<QVariant> values; // declared fields' values (QString, double, QDate; invalid = empty)
};

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int count() = 0;
    // Rows [start, start + n) of `total`. `before` is the row at start - 1 and `after` the row
    // at start + n when the caller knows them; the source steps from whichever it is given.
    virtual std::vector<CachedRow> fetch(int start, int n, int total, const CachedRow *before,
                                         const CachedRow *after) = 0;
    virtual std::optional<CachedRow> fetchRowid(qint64 rowid) = 0;
    // How many rows of the source come before `row` in its order (the row itself not counted,
    // whether or not it is still there). `total` is the number of rows now in the source.
    virtual int positionOf(const CachedRow &row, int total) = 0;
    // Order of two rows: negative, zero or positive; nullopt when the source cannot tell alone.
    virtual std::optional<int> compare(const CachedRow &a, const CachedRow &b) const = 0;
    // True while a row at any position is read as cheaply as one next to a known row, so that
    // nothing is gained by stepping to it from a neighbour a few rows away.
    virtual bool readsAnyPositionCheaply() const { return false; }
    // True when count() reads every row of one table, which the engine may then count apart
    // (EngineCountApart); countOf() takes the extent such a count gives, as count() would.
    virtual bool countReadsEveryRow() const { return false; }
    virtual int countOf(const EngineRowCensus::Extent &) { return count(); }

    qint64 rowsFetched() const { return m_rowsFetched; }

protected:
    qint64 m_rowsFetched = 0;
};

// The value of a declared field from a stored value: texts for text fields, doubles for
// numbers, dates from their ISO text. Taken by value, so that a read hands its cell over.
QVariant fieldValueOf(FieldKind kind, QVariant stored);
