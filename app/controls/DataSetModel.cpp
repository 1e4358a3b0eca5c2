// The grid's model. Rows the data set inserts, removes or changes inside the window are
// announced as such; only a table read again resets the model, which costs no more than the
// window holds.
#include "DataSetModel.h"

#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"

#include <algorithm>

// Gives a view a sliding window onto the data set's display rows: m_rows model rows starting at
// display row m_top, up to m_capacity of them. Signals from the data source arrive after the data
// set has changed, and each slot shifts the window, resizes it or announces the affected rows.
// Reads go the other way: a model row becomes a display row, and text and marks are fetched from
// the data set then, so no cell contents are kept here.
DataSetModel::DataSetModel(TDataSource &source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
    // The pointers are borrowed from the data set's field list, so those fields must outlive the
    // model or be replaced through setColumns.
    for (const auto &f : dataSet().fields())
        m_fields.push_back(f.get());
    m_rows = std::min(tableRows(), m_capacity);
    connect(&source, &TDataSource::dataSetChanged, this, &DataSetModel::readAgain);
    connect(&source, &TDataSource::rowsInserted, this, &DataSetModel::insertRows);
    connect(&source, &TDataSource::rowsRemoved, this, &DataSetModel::removeRows);
    connect(&source, &TDataSource::rowsChanged, this, &DataSetModel::changeRows);
    connect(&source, &TDataSource::rowsCounted, this, &DataSetModel::fitWindow);
}

TDataSet &DataSetModel::dataSet() const
{
    return m_source.dataSet();
}

int DataSetModel::tableRows() const
{
    // An inactive data set counts as having no rows. The count may still grow, and rowsCounted
    // then runs fitWindow.
    return dataSet().active() ? dataSet().displayRowsSoFar() : 0;
}

void DataSetModel::setColumns(std::vector<TField *> fields)
{
    beginResetModel();
    m_fields = std::move(fields);
    endResetModel();
}

TField *DataSetModel::field(int column) const
{
    return column >= 0 && column < int(m_fields.size()) ? m_fields[column] : nullptr;
}

// --- The window

int DataSetModel::displayRow(int modelRow) const
{
    // The shift is non-zero only while an insert or removal is being announced. Listeners still
    // use old row numbers then, though the data set has already moved its rows.
    return m_top + modelRow + (modelRow >= m_shiftFrom ? m_shift : 0);
}

// A row outside the window gives an invalid index, so callers must check the result.
QModelIndex DataSetModel::indexOfDisplayRow(int displayRow, int column) const
{
    const int row = displayRow - m_top;
    return row >= 0 && row < m_rows ? index(row, column) : QModelIndex();
}

void DataSetModel::setWindow(int top, int capacity)
{
    // An empty table gives an upper bound of 0 rather than -1, which keeps the clamp valid.
    top = std::clamp(top, 0, std::max(0, tableRows() - 1));
    m_capacity = std::max(1, capacity);
    if (top == m_top) {
        fitWindow();
        return;
    }
    m_top = top;
    fitWindow();
    if (m_rows > 0 && !m_fields.empty()) {
        // Moving the window changes what each row shows, not which rows exist. With 100 table rows
        // and a capacity of 20, going to top 90 first drops ten model rows, then repaints rows 0
        // to 9.
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_fields.size()) - 1));
        emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    }
}

void DataSetModel::fitWindow()
{
    // Clamping to 0 covers a top beyond the table's end, where the difference is negative.
    const int wanted = std::clamp(tableRows() - m_top, 0, m_capacity);
    if (wanted > m_rows) {
        beginInsertRows({}, m_rows, wanted - 1);
        m_rows = wanted;
        endInsertRows();
    } else if (wanted < m_rows) {
        beginRemoveRows({}, wanted, m_rows - 1);
        m_rows = wanted;
        endRemoveRows();
    }
}

void DataSetModel::refreshMarks()
{
    if (m_rows > 0)
        emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
}

// --- What the data set tells

void DataSetModel::readAgain()
{
    beginResetModel();
    m_top = std::clamp(m_top, 0, std::max(0, tableRows() - 1));
    m_rows = std::clamp(tableRows() - m_top, 0, m_capacity);
    endResetModel();
}

void DataSetModel::insertRows(int first, int count)
{
    if (first < m_top) { // above the window: the rows it shows moved down with the rest
        m_top += count;
        return;
    }
    const int at = first - m_top;
    if (at > m_rows || at >= m_capacity) // below the window
        return;
    // With m_top 20, inserting one row at display row 24 gives at = 4. During beginInsertRows old
    // model row 4 must read display row 25, where its record now is.
    m_shiftFrom = at;
    m_shift = count;
    beginInsertRows({}, at, at + count - 1);
    m_shiftFrom = INT_MAX;
    m_shift = 0;
    m_rows += count;
    endInsertRows();
    // The insert may have pushed m_rows past the capacity; this drops the surplus from the bottom.
    fitWindow();
}

void DataSetModel::removeRows(int first, int count)
{
    if (first + count <= m_top) { // above the window
        m_top -= count;
        return;
    }
    if (first < m_top) { // across its top edge
        m_top = first;
        readAgain();
        return;
    }
    const int at = first - m_top;
    if (at < m_rows) {
        // Only rows inside the window are announced: with 10 rows shown, removing 5 from row 8
        // takes away 2.
        const int gone = std::min(count, m_rows - at);
        m_shiftFrom = at + gone;
        // Rows after the gap have already moved up in the data set, so their old numbers read that
        // much lower until the removal is under way.
        m_shift = -gone;
        beginRemoveRows({}, at, at + gone - 1);
        m_shiftFrom = INT_MAX;
        m_shift = 0;
        m_rows -= gone;
        endRemoveRows();
    }
    fitWindow(); // rows from below move up into the window
}

void DataSetModel::changeRows(int first, int last)
{
    if (m_rows == 0 || m_fields.empty())
        return;
    // Rows whose place is not known may be any of the window's.
    const int from = first < 0 ? 0 : std::max(0, first - m_top);
    const int to = first < 0 ? m_rows - 1 : std::min(m_rows - 1, last - m_top);
    // A range wholly outside the window leaves from above to, and nothing is emitted. With m_top
    // 20 and ten rows, display rows 15 to 22 become model rows 0 to 2.
    if (from <= to)
        emit dataChanged(index(from, 0), index(to, int(m_fields.size()) - 1));
}

// --- Reading

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const TField *f = m_fields[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // The field's own index is used, not the column number, because setColumns can choose or
        // reorder the columns.
        return dataSet().displayText(displayRow(index.row()), f->index());
    case Qt::TextAlignmentRole:
        return int((f->kind() == FieldKind::Float ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QString DataSetModel::markText(int mark)
{
    switch (RowMark(mark)) {
    case RowMark::Current: return QStringLiteral("\u25B6");   // arrow
    case RowMark::Editing: return QStringLiteral("I");        // text cursor
    case RowMark::Inserting: return QStringLiteral("*");
    case RowMark::None: break;
    }
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < int(m_fields.size()))
            return m_fields[section]->fieldName();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    if (section < 0 || section >= m_rows)
        return {};
    if (role == Qt::DisplayRole)
        return markText(int(dataSet().rowMark(displayRow(section))));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    // The grid runs its own editor, so the view never opens one of its own.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
