// Block cache of rows by position.
#include "RowCache.h"

#include <algorithm>

// Keeps separate runs of consecutive rows, sorted by position and never overlapping, so that a
// grid can show a large table without reading it whole. A lookup goes through get, which answers
// from a block or makes room and reads the rows around the position from the source. Edits shift
// or patch the cached rows instead of dropping them. Block order and the use counter are shared by
// all of it. Pointers to rows or blocks last only until the next change.
void RowCache::clear()
{
    m_blocks.clear();
}

// A hit also stamps the block with a fresh tick, which keeps it from being the next one evicted.
const CachedRow *RowCache::find(int pos)
{
    for (Block &b : m_blocks)
        if (pos >= b.start && pos < b.end()) {
            b.used = ++m_tick;
            return &b.rows[size_t(pos - b.start)];
        }
    return nullptr;
}

// Runs through without a break: blocks are in ascending order, so the last match is the nearest.
RowCache::Block *RowCache::blockBefore(int pos)
{
    Block *found = nullptr;
    for (Block &b : m_blocks)
        if (b.end() <= pos)
            found = &b;
    return found;
}

RowCache::Block *RowCache::blockAfter(int pos)
{
    for (Block &b : m_blocks)
        if (b.start > pos)
            return &b;
    return nullptr;
}

const CachedRow *RowCache::get(int pos, int total, RowSource &source)
{
    if (pos < 0 || pos >= total)
        return nullptr;
    if (const CachedRow *row = find(pos))
        return row;
    // Room is made before loading, so the new block stays within maxBlocks and load picks its
    // neighbours only from blocks that survived.
    evict();
    load(pos, total, source);
    Q_ASSERT(wellFormed(total));
    // Looked up again because the source may return fewer rows than asked; the result is then null
    // although pos is below total.
    return find(pos);
}

// Empty results are dropped, since other methods take front() and back() of a block unchecked.
// Inserting before the first larger start keeps the order that the neighbour searches rely on.
void RowCache::addBlock(int start, std::vector<CachedRow> rows)
{
    if (rows.empty())
        return;
    Block b{start, std::move(rows), ++m_tick};
    auto at = std::find_if(m_blocks.begin(), m_blocks.end(), [&](const Block &o) { return o.start > start; });
    m_blocks.insert(at, std::move(b));
}

void RowCache::load(int pos, int total, RowSource &source)
{
    const int near = jumpBlockSize;
    Block *prev = blockBefore(pos);
    Block *next = blockAfter(pos);
    // The gap around pos is [low, high). Reads stay inside it, so blocks may touch but not
    // overlap.
    const int low = prev ? prev->end() : 0;
    const int high = next ? next->start : total;

    if ((prev && pos - prev->end() < near) || (!prev && pos < near)) {
        // Step forward from the neighbour before (or from the start) until `pos` is covered.
        CachedRow before = prev ? prev->rows.back() : CachedRow{};
        bool haveBefore = prev != nullptr;
        for (int s = low; s <= pos;) {
            // From a neighbour a block, for the scrolling that follows; from the table's start a
            // screen, as after a jump there.
            const int n = std::min(haveBefore ? blockSize : jumpBlockSize, high - s);
            const CachedRow *after = (next && s + n == high) ? &next->rows.front() : nullptr;
            auto rows = source.fetch(s, n, total, haveBefore ? &before : nullptr, haveBefore ? nullptr : after);
            if (rows.empty())
                return;
            const int got = int(rows.size());
            // Copied, not pointed to, because addBlock moves the blocks.
            before = rows.back();
            haveBefore = true;
            addBlock(s, std::move(rows));
            next = blockAfter(pos); // pointers into m_blocks moved
            s += got;
            if (got < n)
                return;
        }
        return;
    }
    // Allows <= where the forward test has <, because high is exclusive: jumpBlockSize rows read
    // back from high begin exactly at high - jumpBlockSize.
    if ((next && next->start - pos <= near) || (!next && total - pos <= near)) {
        // Step backward from the neighbour after (or from the end).
        CachedRow after = next ? next->rows.front() : CachedRow{};
        bool haveAfter = next != nullptr;
        for (int e = high; e > pos;) {
            const int n = std::min(haveAfter ? blockSize : jumpBlockSize, e - low);
            auto rows = source.fetch(e - n, n, total, nullptr, haveAfter ? &after : nullptr);
            if (rows.empty())
                return;
            const int got = int(rows.size());
            after = rows.front();
            haveAfter = true;
            // After a short read the rows still end at e, next to the neighbour they were read
            // from.
            addBlock(e - got, std::move(rows));
            e -= got;
            if (got < n)
                return;
        }
        return;
    }
    // Far from everything known: a small block around `pos`, read by position.
    const int s = std::max(low, std::min(pos - jumpBlockSize / 2, high - jumpBlockSize));
    // Both stepping cases failed, so each side of pos has at least jumpBlockSize positions free.
    // With a size of 40, pos 500 reads 480 to 519.
    const int n = std::min(jumpBlockSize, high - s);
    addBlock(s, source.fetch(s, n, total, nullptr, nullptr));
}

// Stops one below maxBlocks, leaving a place for the block about to be added.
void RowCache::evict()
{
    while (int(m_blocks.size()) >= maxBlocks) {
        auto oldest = std::min_element(m_blocks.begin(), m_blocks.end(),
                                       [](const Block &a, const Block &b) { return a.used < b.used; });
        m_blocks.erase(oldest);
    }
}

// Stores a row already at hand as a block of one; a cached position keeps its old row.
void RowCache::remember(int pos, const CachedRow &row)
{
    if (find(pos))
        return;
    evict();
    addBlock(pos, {row});
    Q_ASSERT(wellFormed());
}

// A position equal to a block's end appends to it. With blocks 0-9 and 10-19, inserting at 10
// makes them 0-10 and 11-20. `placed` lets only the first block take the row. In a gap nothing is
// stored, but later blocks still shift.
void RowCache::insertAt(int pos, CachedRow row)
{
    bool placed = false;
    for (Block &b : m_blocks) {
        if (!placed && pos >= b.start && pos <= b.end()) {
            b.rows.insert(b.rows.begin() + (pos - b.start), std::move(row));
            placed = true;
        } else if (b.start >= pos) {
            ++b.start;
        }
    }
    Q_ASSERT(wellFormed());
}

// Later blocks move down by one even when the row itself wasn't cached. Removing 10 from blocks
// 10-10 and 11-19 drops the first and leaves 10-18.
void RowCache::removeAt(int pos)
{
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        if (pos >= it->start && pos < it->end()) {
            it->rows.erase(it->rows.begin() + (pos - it->start));
            if (it->rows.empty()) {
                it = m_blocks.erase(it);
                continue;
            }
        } else if (it->start > pos) {
            --it->start;
        }
        ++it;
    }
    Q_ASSERT(wellFormed());
}

// The row is moved at most once, as no two blocks cover the same position.
void RowCache::replaceAt(int pos, CachedRow row)
{
    for (Block &b : m_blocks)
        if (pos >= b.start && pos < b.end())
            b.rows[size_t(pos - b.start)] = std::move(row);
}

// The row stays where it was, even if its new values would sort elsewhere.
void RowCache::replaceRowid(CachedRow row)
{
    if (const auto pos = positionOfRowid(row.rowid))
        replaceAt(*pos, std::move(row));
}

// Works out a row's place in the sort order from cached rows alone. Empty means the cache can't
// tell: the row falls in an unread gap or a comparison gave no answer.
std::optional<int> RowCache::positionOf(const CachedRow &row, int total, const RowSource &source) const
{
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const Block &b = m_blocks[i];
        const auto toFirst = source.compare(row, b.rows.front());
        const auto toLast = source.compare(row, b.rows.back());
        if (!toFirst || !toLast)
            return std::nullopt;
        if (*toFirst < 0) {
            if (b.start == 0)
                return 0;
            continue;
        }
        // Past the block's last row, the place is certain only at the table's end or before an
        // adjoining block's first row.
        if (*toLast > 0) {
            const bool nextAdjacent = i + 1 < m_blocks.size() && m_blocks[i + 1].start == b.end();
            if (b.end() == total)
                return total;
            if (nextAdjacent) {
                const auto toNext = source.compare(row, m_blocks[i + 1].rows.front());
                if (toNext && *toNext < 0)
                    return b.end();
            }
            continue;
        }
        // Inside the block: count the cached rows before it.
        int before = 0;
        // Three smaller rows in a block starting at 40 give 43; equal rows aren't counted.
        for (const CachedRow &r : b.rows) {
            const auto c = source.compare(r, row);
            if (!c)
                return std::nullopt;
            if (*c < 0)
                ++before;
        }
        return b.start + before;
    }
    return std::nullopt;
}

std::optional<int> RowCache::positionOfRowid(qint64 rowid) const
{
    for (const Block &b : m_blocks)
        for (size_t i = 0; i < b.rows.size(); ++i)
            if (b.rows[i].rowid == rowid)
                return b.start + int(i);
    return std::nullopt;
}

// A negative total skips the upper bound, for callers that don't know the row count.
bool RowCache::wellFormed(int total) const
{
    if (int(m_blocks.size()) > maxBlocks)
        return false;
    int end = 0;
    for (const Block &b : m_blocks) {
        if (b.rows.empty() || b.start < end)
            return false;
        end = b.end();
    }
    return total < 0 || end <= total;
}
