// Block cache of rows by position.
#include "RowCache.h"

#include "StoredCell.h"

#include <algorithm>
#include <limits>

namespace {

// What a value costs beyond its QVariant: the characters of a text, the bytes of a blob.
qint64 valueBytes(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QString>())
        return qint64(static_cast<const QString *>(v.constData())->size()) * qint64(sizeof(QChar));
    if (v.metaType() == QMetaType::fromType<QByteArray>())
        return static_cast<const QByteArray *>(v.constData())->size();
    // An unreadable cell wraps the stored value, so the text or blob inside it is what counts.
    if (v.metaType() == QMetaType::fromType<UnreadableCell>())
        return valueBytes(static_cast<const UnreadableCell *>(v.constData())->stored);
    return 0;
}

// The key's QVariant already lies inside sizeof(CachedRow); those of the values lie in the
// vector's own storage and are added one by one.
qint64 rowBytes(const CachedRow &row)
{
    qint64 bytes = qint64(sizeof(CachedRow)) + valueBytes(row.key);
    for (const QVariant &v : row.values)
        bytes += qint64(sizeof(QVariant)) + valueBytes(v);
    return bytes;
}

qint64 rowsBytes(const std::vector<CachedRow> &rows)
{
    qint64 bytes = 0;
    for (const CachedRow &r : rows)
        bytes += rowBytes(r);
    return bytes;
}

} // namespace

void RowCache::clear()
{
    m_blocks.clear();
}

const CachedRow *RowCache::find(int pos)
{
    // By halving: a Save's walk of the entry rows asks for each of its rows several times, among
    // up to maxBlocks blocks.
    const auto after =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), pos, [](int p, const Block &b) { return p < b.start; });
    if (after == m_blocks.begin())
        return nullptr;
    // The last block starting at or before the position is the only one that can hold it. With
    // blocks 0-39 and 100-139, position 50 leads to the first, whose end is 40, and so is a miss.
    Block &b = *std::prev(after);
    if (pos >= b.end())
        return nullptr;
    // A hit counts as a use, which is what evict() goes by.
    b.used = ++m_tick;
    return &b.rows[size_t(pos - b.start)];
}

// The blocks are sorted, so the last one that ends at or before the position is the nearest.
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
    // Room is made before load() looks for neighbours, as an eviction moves blocks and would leave
    // its pointers stale. The second evict() then brings the bounds back after a load that added
    // several blocks, sparing the one just read.
    evict();
    load(pos, total, source);
    trimAround(pos);
    evict(pos);
    Q_ASSERT(wellFormed(total));
    return find(pos);
}

int RowCache::readStart(RowSource &source)
{
    clear();
    // With no total known yet, the largest int stands in for it, so the source must not take it
    // for a real row count.
    auto rows = source.fetch(0, jumpBlockSize, std::numeric_limits<int>::max(), nullptr, nullptr);
    // Counted before the trimming, which may drop large rows again: the caller learns how many the
    // table gave, not how many stayed cached.
    const int read = int(rows.size());
    addBlock(0, std::move(rows));
    trimAround(0);
    return read;
}

void RowCache::trimAround(int pos)
{
    auto b =
        std::find_if(m_blocks.begin(), m_blocks.end(), [&](const Block &o) { return pos >= o.start && pos < o.end(); });
    if (b == m_blocks.end() || b->bytes <= maxBytesPerRead)
        return;
    // The rows nearest `pos`, taken on either side in turn while they fit one read's bytes.
    size_t first = size_t(pos - b->start);
    size_t last = first + 1;
    // The row at the position itself stays even when it alone is over the limit, or get() would
    // find nothing to return.
    qint64 bytes = rowBytes(b->rows[first]);
    for (bool grew = true; grew;) {
        grew = false;
        // The limit is 8 MiB. With rows of 3 MiB, the wanted row and the one after it make 6; a
        // third on either side would make 9, so two rows stay.
        if (last < b->rows.size() && bytes + rowBytes(b->rows[last]) <= maxBytesPerRead) {
            bytes += rowBytes(b->rows[last++]);
            grew = true;
        }
        if (first > 0 && bytes + rowBytes(b->rows[first - 1]) <= maxBytesPerRead) {
            bytes += rowBytes(b->rows[--first]);
            grew = true;
        }
    }
    // The tail goes first: erasing the front shifts the rows, and `last` would then point too far.
    b->rows.erase(b->rows.begin() + std::ptrdiff_t(last), b->rows.end());
    b->rows.erase(b->rows.begin(), b->rows.begin() + std::ptrdiff_t(first));
    b->start += int(first);
    b->bytes = bytes;
}

qint64 RowCache::heldBytes() const
{
    qint64 bytes = 0;
    for (const Block &b : m_blocks)
        bytes += b.bytes;
    return bytes;
}

int RowCache::stepSize(int neighbourRows)
{
    // A neighbour of 1 row gives 40, then 80, 160 and at last 256, where it stays.
    return std::clamp(2 * neighbourRows, jumpBlockSize, blockSize);
}

int RowCache::rowsPerRead(int wanted) const
{
    if (m_lastRowBytes <= 0)
        return wanted;
    // Rows of 1 MiB allow 8 a read. A row over 8 MiB divides to 0, raised to 1 so that a read
    // still moves forward.
    return int(std::clamp<qint64>(maxBytesPerRead / m_lastRowBytes, 1, wanted));
}

void RowCache::addBlock(int start, std::vector<CachedRow> rows)
{
    // An empty block must not get in: other methods take front() and back() of a block unchecked.
    if (rows.empty())
        return;
    // Measured afresh for each block, so one huge row limits the next read but not the later ones.
    // The largest row is taken, not the average, to keep the estimate cautious.
    m_lastRowBytes = 0;
    qint64 bytes = 0;
    for (const CachedRow &r : rows) {
        const qint64 one = rowBytes(r);
        m_lastRowBytes = std::max(m_lastRowBytes, one);
        bytes += one;
    }
    Block b{start, std::move(rows), ++m_tick, bytes};
    auto at = std::find_if(m_blocks.begin(), m_blocks.end(), [&](const Block &o) { return o.start > start; });
    m_blocks.insert(at, std::move(b));
}

void RowCache::load(int pos, int total, RowSource &source)
{
    // Where any position reads cheaply, only a row right next to cached ones (scrolling) is read
    // by stepping on from them: a step over a gap reads every row of it.
    const int near = source.readsAnyPositionCheaply() ? 1 : jumpBlockSize;
    Block *prev = blockBefore(pos);
    Block *next = blockAfter(pos);
    // `low` and `high` bound the uncached gap around the position. Reads stay inside it, so new
    // blocks cannot overlap old ones.
    const int low = prev ? prev->end() : 0;
    const int high = next ? next->start : total;

    // With rows 60-99 cached and position 120 wanted, the distance is 20, under 40; the step reads
    // 80 rows, 100 to 179, and covers it at once.
    if ((prev && pos - prev->end() < near) || (!prev && pos < near)) {
        // Step forward from the neighbour before (or from the start) until `pos` is covered.
        CachedRow before = prev ? prev->rows.back() : CachedRow{};
        bool haveBefore = prev != nullptr;
        int neighbourRows = prev ? int(prev->rows.size()) : 0;
        for (int s = low; s <= pos;) {
            // From the table's start a screen, as after a jump there; from a neighbour more, for
            // the scrolling that follows.
            const int n = std::min(rowsPerRead(haveBefore ? stepSize(neighbourRows) : jumpBlockSize), high - s);
            // The row after is known only when the read reaches right up to the next block, and it
            // is handed over only when there is no row before to step from.
            const CachedRow *after = (next && s + n == high) ? &next->rows.front() : nullptr;
            auto rows = source.fetch(s, n, total, haveBefore ? &before : nullptr, haveBefore ? nullptr : after);
            if (rows.empty())
                return;
            const int got = int(rows.size());
            // Copied out before the rows are moved into the cache; `prev` cannot serve for this,
            // since inserting a block moves the others.
            before = rows.back();
            haveBefore = true;
            neighbourRows = got;
            addBlock(s, std::move(rows));
            next = blockAfter(pos); // pointers into m_blocks moved
            s += got;
            // A short read means the source holds fewer rows than `total` says, so stepping on
            // would gain nothing.
            if (got < n)
                return;
        }
        return;
    }
    // An adjacent row is at distance 1 here but 0 in the forward case, hence `<=` against `<`. Of
    // 1000 rows with no block behind, position 990 reads 960 to 999 from the end.
    if ((next && next->start - pos <= near) || (!next && total - pos <= near)) {
        // Step backward from the neighbour after (or from the end).
        CachedRow after = next ? next->rows.front() : CachedRow{};
        bool haveAfter = next != nullptr;
        int neighbourRows = next ? int(next->rows.size()) : 0;
        for (int e = high; e > pos;) {
            const int n = std::min(rowsPerRead(haveAfter ? stepSize(neighbourRows) : jumpBlockSize), e - low);
            auto rows = source.fetch(e - n, n, total, nullptr, haveAfter ? &after : nullptr);
            if (rows.empty())
                return;
            const int got = int(rows.size());
            after = rows.front();
            haveAfter = true;
            neighbourRows = got;
            // A short read is taken to end at `e`, so its block starts at e - got and still
            // touches the rows behind it.
            addBlock(e - got, std::move(rows));
            e -= got;
            if (got < n)
                return;
        }
        return;
    }
    // Far from everything known: `farReadSize` rows around `pos`, read by position.
    const int around = rowsPerRead(farReadSize);
    // Centred on the position, then pushed back inside the gap. While farReadSize is 1 this gives
    // the position itself.
    const int s = std::max(low, std::min(pos - around / 2, high - around));
    const int n = std::min(around, high - s);
    addBlock(s, source.fetch(s, n, total, nullptr, nullptr));
}

void RowCache::evict(std::optional<int> keep)
{
    const auto kept = [&](const Block &b) { return keep && *keep >= b.start && *keep < b.end(); };
    qint64 bytes = heldBytes();
    // Stops below maxBlocks, not at it: of 48 blocks one goes, leaving a place for the block about
    // to be added.
    while (int(m_blocks.size()) >= maxBlocks || bytes > maxBytes) {
        auto oldest = m_blocks.end();
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
            if (!kept(*it) && (oldest == m_blocks.end() || it->used < oldest->used))
                oldest = it;
        // Only the kept block is left; it stays even over the byte bound, and without this return
        // the loop would not end.
        if (oldest == m_blocks.end())
            return;
        bytes -= oldest->bytes;
        m_blocks.erase(oldest);
    }
}

void RowCache::remember(int pos, const CachedRow &row)
{
    // A row already cached is left as it is, since a second block at its position would overlap;
    // the lookup still marks it as used.
    if (find(pos))
        return;
    evict();
    addBlock(pos, {row});
    Q_ASSERT(wellFormed());
}

void RowCache::insertAt(int pos, CachedRow row)
{
    Block *grown = nullptr;
    for (Block &b : m_blocks) {
        // A position just past a block's end extends that block. With blocks 0-39 and 40-79, a row
        // inserted at 40 joins the first and the second moves to 41; only one block may take it.
        // If no block touches the position, the row is not cached but later blocks still shift.
        if (!grown && pos >= b.start && pos <= b.end()) {
            b.bytes += rowBytes(row);
            b.rows.insert(b.rows.begin() + (pos - b.start), std::move(row));
            grown = &b;
        } else if (b.start >= pos) {
            ++b.start;
        }
    }
    // Our own writes grow a block without any read to bound it: rows appended one after another
    // (an import of a million) would all stay. Past a block's size it keeps the rows nearest the
    // new one, half a block of them, so that trimming stays rare.
    if (grown && grown->rows.size() > size_t(blockSize)) {
        const size_t keep = size_t(blockSize / 2), at = size_t(pos - grown->start);
        // An append to 256 rows gives 257 with the new one at 256: 256 - 64 is 192, capped at 257
        // - 128 = 129, so rows 129 to 256 stay, the new one last.
        const size_t first = std::min(at > keep / 2 ? at - keep / 2 : 0, grown->rows.size() - keep);
        grown->rows.erase(grown->rows.begin() + std::ptrdiff_t(first + keep), grown->rows.end());
        grown->rows.erase(grown->rows.begin(), grown->rows.begin() + std::ptrdiff_t(first));
        grown->start += int(first);
        grown->bytes = rowsBytes(grown->rows);
    }
    Q_ASSERT(wellFormed());
}

// Must be called for an uncached row too, as the blocks behind it still move down by one.
void RowCache::removeAt(int pos)
{
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        if (pos >= it->start && pos < it->end()) {
            it->bytes -= rowBytes(it->rows[size_t(pos - it->start)]);
            it->rows.erase(it->rows.begin() + (pos - it->start));
            if (it->rows.empty()) {
                it = m_blocks.erase(it);
                // erase() has already given the next block, so the increment below would skip it.
                continue;
            }
        } else if (it->start > pos) {
            --it->start;
        }
        ++it;
    }
    Q_ASSERT(wellFormed());
}

void RowCache::replaceAt(int pos, CachedRow row)
{
    for (Block &b : m_blocks)
        if (pos >= b.start && pos < b.end()) {
            CachedRow &held = b.rows[size_t(pos - b.start)];
            // Sized before the move, which would leave `row` empty and the byte count wrong.
            b.bytes += rowBytes(row) - rowBytes(held);
            held = std::move(row);
        }
}

// The row keeps its cached position whatever its new key, so it does not serve a change that moves
// the row in the order.
void RowCache::replaceRowid(CachedRow row)
{
    if (const auto pos = positionOfRowid(row.rowid))
        replaceAt(*pos, std::move(row));
}

// Answers only where no uncached row could lie in between. With blocks 0-39 and 100-139, a row
// sorting between them gets nullopt, as it does when the source cannot compare.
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
        if (*toLast > 0) {
            const bool nextAdjacent = i + 1 < m_blocks.size() && m_blocks[i + 1].start == b.end();
            if (b.end() == total)
                return total;
            // Blocks that touch leave no gap: between 0-39 and 40-79 the row can only go to 40.
            if (nextAdjacent) {
                const auto toNext = source.compare(row, m_blocks[i + 1].rows.front());
                if (toNext && *toNext < 0)
                    return b.end();
            }
            continue;
        }
        // Inside the block: count the cached rows before it.
        int before = 0;
        for (const CachedRow &r : b.rows) {
            const auto c = source.compare(r, row);
            if (!c)
                return std::nullopt;
            // An equal row, such as an older copy of this one, is not counted as coming before.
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

bool RowCache::wellFormed(int total) const
{
    if (int(m_blocks.size()) > maxBlocks)
        return false;
    int end = 0;
    // Blocks may touch but not overlap, so a start equal to the previous end passes. A negative
    // total skips the last check, for callers that do not know the row count.
    for (const Block &b : m_blocks) {
        if (b.rows.empty() || b.start < end)
            return false;
        end = b.end();
    }
    return total < 0 || end <= total;
}
