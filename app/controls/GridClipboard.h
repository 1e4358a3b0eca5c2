// Copy and paste of whole rows between a grid and a spreadsheet. Ctrl+C on the grid copies the
// selected rows (or the current row) under a line of the column titles, as tab-separated lines
// of what the grid shows and as an HTML table of the same cells; Ctrl+V of tab-separated lines
// appends them as new rows through the fields' text forms, refusing the whole paste at its
// first bad value. Inside the open cell editor both keys stay the editor's.
#pragma once

#include <QObject>
#include <QtGlobal>

class TDBGrid;
class TField;
class TTable;

class GridClipboard : public QObject {
public:
    // Copies from `grid`; pastes into `pasteInto` when given (the entry and stock grids), with
    // `key` refusing item codes the table holds (the stock's "Kode Barang").
    GridClipboard(TDBGrid &grid, TTable *pasteInto = nullptr, const TField *key = nullptr);

    // The clipboard holds a copy whole, in both forms, until something else is copied, and a
    // spreadsheet reads it whole: past this many rows the copy is refused and the export named.
    static constexpr qint64 maxCopyRows = 100000;

    // Throws the refusal of a selection past maxCopyRows.
    void copy() const;
    // Throws the refusal, which the application's guard shows in the failure box.
    void paste();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDBGrid &m_grid;
    TTable *m_table;
    const TField *m_key;
};
