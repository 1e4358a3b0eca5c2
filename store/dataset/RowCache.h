// The rows a data set has read lately, as blocks of consecutive positions. A missing row is
// read next to a cached neighbour when one is near, from the nearer end of the table when that
// is near, and otherwise alone by position; the blocks used least recently are dropped, so the
// memory stays bounded however many rows are shown. The bound is in bytes as well as in rows: a table whose cells hold
// megabytes of text reads fewer rows at a time and keeps fewer of them.
#pragma once

#include "RowSource.h"
#include <optional>
#include <vector>

class RowCache {
public:
    static constexpr int blockSize = 256;
    static constexpr int maxBlocks = 48;
    // Read around a row far from everything cached: about a screen. A row further than this
    // from its cached neighbours is read by position too, since stepping there reads every row
    // of the gap; so is any row not next to cached ones where the source reads any position
    // cheaply.
    static constexpr int jumpBlockSize = 40;
    // What is read around that row: the row alone. A far row is often looked at alone (a
    // jump's target, a random look); a grid painting the screen below it steps on from it.
    static constexpr int farReadSize = 1;
    // What the cached rows may hold in all (roughly: their texts and values), and what one read
    // may add to it. Ordinary rows of a few hundred bytes never come near it.
    static constexpr qint64 maxBytes = qint64(64) << 20;
    static constexpr qint64 maxBytesPerRead = maxBytes / 8;

    void clear();
    // The row at `pos` of `total`, read through `source` when not cached. The pointer holds
    // until the next call that changes the cache. Null when the source has no such row.
    const CachedRow *get(int pos, int total, RowSource &source);
    const CachedRow *find(int pos);
    // The first rows of a table not counted yet: a screen from its start, read into an empty
    // cache. Answers how many were read; fewer than a screen are all the table holds.
    int readStart(RowSource &source);

    // A row found by a seek: kept as a block of its own, a neighbour for the rows around it.
    void remember(int pos, const CachedRow &row);
    // Keep positions in step with our own writes.
    void insertAt(int pos, CachedRow row);
    void removeAt(int pos);
    void replaceAt(int pos, CachedRow row);
    void replaceRowid(CachedRow row); // wherever a row of that rowid is cached

    // Position of `row` (not itself cached) when cached neighbours pin it down, among `total` rows.
    std::optional<int> positionOf(const CachedRow &row, int total, const RowSource &source) const;
    std::optional<int> positionOfRowid(qint64 rowid) const;

    int blockCount() const { return int(m_blocks.size()); }
    qint64 heldBytes() const;

private:
    struct Block {
        int start = 0;
        std::vector<CachedRow> rows;
        quint64 used = 0;
        qint64 bytes = 0;
        int end() const { return start + int(rows.size()); }
    };
    void load(int pos, int total, RowSource &source);
    // Rows read by stepping on from a cached block of `neighbourRows`: twice as many, from a
    // screen up to a block. Scrolling on grows to a block a read, while a look next to a far
    // row read alone costs a screen, not a block.
    static int stepSize(int neighbourRows);
    // At most `wanted` rows, fewer when the rows read lately were large.
    int rowsPerRead(int wanted) const;
    void addBlock(int start, std::vector<CachedRow> rows);
    // Cuts the block holding `pos` down to one read's bytes around it: the first read of a
    // table cannot know how large its rows are.
    void trimAround(int pos);
    // Drops the blocks used least recently until one more block fits the bounds; the block
    // holding `keep` (when given) stays, so the row just read is still there.
    void evict(std::optional<int> keep = std::nullopt);
    Block *blockBefore(int pos);
    Block *blockAfter(int pos);
    // Blocks sorted, not empty, not overlapping, no more than the bound, and inside `total`
    // rows when given: asserted after every change (assertions are on in the sanitizer build).
    bool wellFormed(int total = -1) const;

    std::vector<Block> m_blocks; // sorted by start, never overlapping
    quint64 m_tick = 0;
    qint64 m_lastRowBytes = 0; // the largest row of the last read
};
