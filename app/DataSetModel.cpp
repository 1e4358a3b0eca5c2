// The grid's model. Every change the binding object tells of is passed on as the matching model
// signal; when the number of rows differs from what the views know, the model is reset.
#include "DataSetModel.h"

#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"

// Shows a data set's display rows to Qt views. Cell texts and row marks are read from the data set
// on demand, while m_rows holds the count the views were last told, so it changes only inside a
// model reset. The source's signals drive the updates: changed values repaint a row, a moved mark
// repaints header cells, and a different row count leads to reload(). The source and the fields
// are not owned and must outlive the model.
DataSetModel::DataSetModel(TDataSource &source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
    for (const auto &f : dataSet().fields())
        m_fields.push_back(f.get());
    // No reset is needed here, as no view can be attached yet. A closed data set counts as 0 rows
    // with no marked row (-1).
    m_rows = dataSet().active() ? dataSet().displayRowCount() : 0;
    m_markedRow = dataSet().active() ? dataSet().currentDisplayRow() : -1;
    connect(&source, &TDataSource::dataSetChanged, this, &DataSetModel::reload);
    connect(&source, &TDataSource::rowChanged, this, &DataSetModel::rowValuesChanged);
    connect(&source, &TDataSource::currentRowChanged, this, &DataSetModel::currentRowMoved);
    connect(&source, &TDataSource::stateChanged, this, &DataSetModel::stateChanged);
}

TDataSet &DataSetModel::dataSet() const
{
    return m_source.dataSet();
}

// Replaces the starting columns, which are all the fields in data set order. The pointers must not
// be null: data() and headerData() use them unchecked.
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
        // The grid column picks the field, and the field's own index picks the value, so columns
        // may be a reordered part of the fields.
        return dataSet().displayText(index.row(), f->index());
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
        // Titles stay left-aligned, also above Float columns, whose values data() aligns right.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    if (section < 0 || section >= m_rows)
        return {};
    if (role == Qt::DisplayRole)
        return markText(int(dataSet().rowMark(section)));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    // The grid runs its own editor, so the view never opens one of its own.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void DataSetModel::reload()
{
    beginResetModel();
    m_rows = dataSet().active() ? dataSet().displayRowCount() : 0;
    m_markedRow = dataSet().active() ? dataSet().currentDisplayRow() : -1;
    endResetModel();
}

void DataSetModel::rowValuesChanged(int row)
{
    // Without columns the last index below would be column -1.
    if (row < 0 || row >= m_rows || m_fields.empty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

void DataSetModel::currentRowMoved(int row)
{
    const int rows = dataSet().active() ? dataSet().displayRowCount() : 0;
    // Views must not be sent single-row changes against an outdated count: if 5 rows were
    // announced and an insert makes 6, the whole model is reset instead.
    if (rows != m_rows) {
        reload();
        return;
    }
    const int old = m_markedRow;
    m_markedRow = row;
    // Old and new row may be the same, and the repaint is still needed: when row 3 goes from
    // browsing to editing, stateChanged() arrives here with 3 for both and its mark must be
    // redrawn.
    if (old >= 0 && old < m_rows)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < m_rows)
        emit headerDataChanged(Qt::Vertical, row, row);
}

void DataSetModel::stateChanged()
{
    // Insert and cancel add and remove a display row.
    currentRowMoved(dataSet().active() ? dataSet().currentDisplayRow() : -1);
}
