// Rows of a grid to and from the clipboard as tab-separated text.
#include "GridClipboard.h"

#include "DataSetModel.h"
#include "RowTransfer.h"
#include "TDBGrid.h"
#include "TDataSet.h"
#include "TField.h"
#include "TTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <set>

namespace {

std::vector<const TField *> gridFields(const TDBGrid &grid)
{
    std::vector<const TField *> fields;
    for (int c = 0; c < grid.dataModel()->columnCount(); ++c)
        fields.push_back(grid.dataModel()->field(c));
    return fields;
}

} // namespace

GridClipboard::GridClipboard(TDBGrid &grid, TTable *pasteInto, const TField *key)
    : QObject(&grid), m_grid(grid), m_table(pasteInto), m_key(key)
{
    grid.installEventFilter(this);
}

void GridClipboard::copy() const
{
    std::set<int> rows;
    if (m_grid.selectionModel()) {
        for (const QModelIndex &index : m_grid.selectionModel()->selectedIndexes())
            rows.insert(index.row());
    }
    if (rows.empty() && m_grid.dataSet().currentDisplayRow() >= 0)
        rows.insert(m_grid.dataSet().currentDisplayRow());
    if (rows.empty())
        return;
    QGuiApplication::clipboard()->setText(
        RowTransfer::tabSeparated(m_grid.dataSet(), gridFields(m_grid), std::vector<int>(rows.begin(), rows.end())));
}

void GridClipboard::paste()
{
    if (!m_table || m_grid.isReadOnly())
        return;
    const std::vector<Csv::Record> records = Csv::parse(QGuiApplication::clipboard()->text(), u'\t');
    const std::vector<const TField *> fields = gridFields(m_grid);
    // Lines copied with their header (a table opened in a spreadsheet) leave the header out;
    // lines shorter than the grid leave its last columns empty.
    size_t next = 0;
    if (!records.empty()) {
        QStringList names;
        for (const TField *field : fields)
            names << field->fieldName();
        next = records.front().fields == names ? 1 : 0;
    }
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
