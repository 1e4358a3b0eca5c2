// The rows selected in a grid, as sorted ranges of display rows that neither touch nor overlap:
// every row of a table of any length is one range, and whether a row is selected is a search
// among the ranges, never a walk over rows. Rows coming and going move the ranges with them.
#pragma once

#include <QtGlobal>
#include <vector>

class RowSelection {
public:
    struct Range {
        int first;
        int last;
        bool operator==(const Range &) const = default;
    };

    bool isEmpty() const { return m_ranges.empty(); }
    const std::vector<Range> &ranges() const { return m_ranges; }
    qint64 count() const;
    bool contains(int row) const;

    void clear() { m_ranges.clear(); }
    void select(int from, int to); // either order
    void toggle(int row);
    // The display rows were renumbered: `count` rows came in at `first`, or went from there.
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);

private:
    void deselect(int first, int last);
    std::vector<Range> m_ranges;
};
