// Range arithmetic for the grid's row selection.
#include "RowSelection.h"

#include <algorithm>

qint64 RowSelection::count() const
{
    qint64 rows = 0;
    for (const Range &r : m_ranges)
        rows += qint64(r.last) - r.first + 1;
    return rows;
}

bool RowSelection::contains(int row) const
{
    // The first range ending at or after `row`.
    const auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), row,
                                     [](const Range &r, int value) { return r.last < value; });
    // The range found may still start past `row`: with 2..4 and 8..9, row 6 finds 8..9 and is not
    // selected.
    return it != m_ranges.end() && it->first <= row;
}

void RowSelection::select(int from, int to)
{
    Range added{std::min(from, to), std::max(from, to)};
    // One negative end drops the whole call and leaves the selection as it was.
    if (added.first < 0)
        return;
    // Ranges that overlap or touch the new one merge into it.
    auto begin = std::lower_bound(m_ranges.begin(), m_ranges.end(), added.first,
                                  [](const Range &r, int value) { return qint64(r.last) + 1 < value; });
    auto end = begin;
    // `added` grows as it absorbs ranges: 5..7 selected between 2..4 and 8..9 ends as 2..9. The
    // 64-bit sums keep a range ending at INT_MAX from overflowing.
    while (end != m_ranges.end() && qint64(end->first) <= qint64(added.last) + 1) {
        added.first = std::min(added.first, end->first);
        added.last = std::max(added.last, end->last);
        ++end;
    }
    // With nothing to merge, the erase removes nothing and the insert alone keeps the order.
    m_ranges.insert(m_ranges.erase(begin, end), added);
}

void RowSelection::deselect(int first, int last)
{
    std::vector<Range> kept;
    for (const Range &r : m_ranges) {
        if (r.last < first || r.first > last) {
            kept.push_back(r);
            continue;
        }
        // A range reaching past both ends leaves two pieces: 2..9 without 4..5 becomes 2..3 and
        // 6..9.
        if (r.first < first)
            kept.push_back({r.first, first - 1});
        if (r.last > last)
            kept.push_back({last + 1, r.last});
    }
    m_ranges = std::move(kept);
}

void RowSelection::toggle(int row)
{
    if (contains(row))
        deselect(row, row);
    else
        select(row, row);
}

void RowSelection::rowsInserted(int first, int count)
{
    std::vector<Range> moved;
    for (const Range &r : m_ranges) {
        if (r.last < first) {
            moved.push_back(r);
        } else if (r.first >= first) {
            moved.push_back({r.first + count, r.last + count});
        } else { // the new rows come in inside the range, which they split
            // The new rows stay unselected: two rows coming in at 4 turn 2..6 into 2..3 and 6..8.
            moved.push_back({r.first, first - 1});
            moved.push_back({first + count, r.last + count});
        }
    }
    m_ranges = std::move(moved);
}

void RowSelection::rowsRemoved(int first, int count)
{
    deselect(first, first + count - 1);
    for (Range &r : m_ranges) {
        // The removed rows are already out of the ranges, so a range starting past `first` lies
        // wholly behind them and moves up whole.
        if (r.first > first) {
            r.first -= count;
            r.last -= count;
        }
    }
    // Ranges either side of the removed rows may touch now.
    std::vector<Range> merged;
    for (const Range &r : m_ranges) {
        // Removing 5..7 moves 8..9 to 5..6, which joins 2..4 as 2..6; left apart, they would break
        // the rule that ranges never touch.
        if (!merged.empty() && merged.back().last + 1 >= r.first)
            merged.back().last = std::max(merged.back().last, r.last);
        else
            merged.push_back(r);
    }
    m_ranges = std::move(merged);
}
