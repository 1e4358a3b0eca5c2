// Copy and paste of whole rows between a grid and a spreadsheet. Ctrl+C on the grid copies the
// current row (or the selected rows) as tab-separated lines of what the grid shows; Ctrl+V of
// tab-separated lines appends them as new rows through the fields' text forms, refusing the
// whole paste at its first bad value. Inside the open cell editor both keys stay the editor's.
#pragma once

#include <QObject>

class TDBGrid;
class TField;
class TTable;

class GridClipboard : public QObject {
public:
    // Copies from `grid`; pastes into `pasteInto` when given (the entry and stock grids), with
    // `key` refusing item codes the table holds (the stock's "Kode Barang").
    GridClipboard(TDBGrid &grid, TTable *pasteInto = nullptr, const TField *key = nullptr);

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
