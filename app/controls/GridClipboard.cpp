// Rows of a grid to and from the clipboard: tab-separated text and an HTML table out, tab-separated
// text in.
#include "GridClipboard.h"

#include "BusyCursor.h"
#include "DataSetModel.h"
#include "RowTransfer.h"
#include "StoreError.h"
#include "TDBGrid.h"
#include "TDataSet.h"
#include "TField.h"
#include "TTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace {

std::vector<const TField *> gridFields(const TDBGrid &grid)
{
    std::vector<const TField *> fields;
    for (int c = 0; c < grid.dataModel()->columnCount(); ++c)
        fields.push_back(grid.dataModel()->field(c));
    return fields;
}

// A first line of the grid's titles is a header that came along with the rows: all of them,
// or the first of them in order, as a line shorter than the grid fills its first columns.
bool isHeader(const Csv::Record &record, const std::vector<const TField *> &fields)
{
    if (size_t(record.fields.size()) > fields.size())
        return false;
    for (qsizetype c = 0; c < record.fields.size(); ++c) {
        if (record.fields[c] != fields[size_t(c)]->fieldName())
            return false;
    }
    return true;
}

} // namespace

GridClipboard::GridClipboard(TDBGrid &grid, TTable *pasteInto, const TField *key)
    : QObject(&grid), m_grid(grid), m_table(pasteInto), m_key(key)
{
    grid.installEventFilter(this);
}

void GridClipboard::copy() const
{
    const RowSelection &selection = m_grid.rowSelection();
    if (selection.count() > maxCopyRows)
        throw StoreError(QStringLiteral("%1 rows are selected; a copy takes at most %2 rows, which the clipboard "
                                        "holds whole. Select fewer rows, or write the table to a file with "
                                        "inventory-cli export.")
                             .arg(selection.count())
                             .arg(maxCopyRows));
    std::vector<int> rows;
    for (const RowSelection::Range &range : selection.ranges()) {
        for (int row = range.first; row <= range.last; ++row)
            rows.push_back(row);
    }
    if (rows.empty() && m_grid.dataSet().currentDisplayRow() >= 0)
        rows.push_back(m_grid.dataSet().currentDisplayRow());
    if (rows.empty())
        return;
    const BusyCursor busy;
    const RowTransfer::ClipboardRows copied = RowTransfer::clipboardRows(m_grid.dataSet(), gridFields(m_grid), rows);
    auto *data = new QMimeData;
    data->setText(copied.tabSeparated);
    data->setHtml(copied.html);
    QGuiApplication::clipboard()->setMimeData(data);
}

void GridClipboard::paste()
{
    if (!m_table || m_grid.isReadOnly())
        return;
    const std::vector<Csv::Record> records = Csv::parse(QGuiApplication::clipboard()->text(), u'\t');
    const std::vector<const TField *> fields = gridFields(m_grid);
    // Lines copied with their header (a table opened in a spreadsheet) leave the header out;
    // lines shorter than the grid leave its last columns empty.
    size_t next = !records.empty() && isHeader(records.front(), fields) ? 1 : 0;
    RowTransfer::append(
        *m_table, fields,
        [&]() -> std::optional<Csv::Record> {
            if (next == records.size())
                return std::nullopt;
            Csv::Record record = records[next++];
            while (record.fields.size() < qsizetype(fields.size()))
                record.fields << QString();
            return record;
        },
        m_key);
}

bool GridClipboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_grid || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool isCopy = key->matches(QKeySequence::Copy), isPaste = key->matches(QKeySequence::Paste);
    if (!isCopy && !isPaste)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the grid takes these keys before any shortcut of the window
        return true;
    }
    if (isCopy)
        copy();
    else
        paste();
    return true;
}
