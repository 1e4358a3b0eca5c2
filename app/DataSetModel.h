// A table model over one binding object: one model row per display row of the data set, one
// column per grid column. Rows are read by position through the data set's lazy row cache, so
// the model never walks the table; the vertical header carries the row indicator.
#pragma once

#include <QAbstractTableModel>
#include <vector>

class TDataSet;
class TDataSource;
class TField;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetModel(TDataSource &source, QObject *parent = nullptr);

    TDataSource &source() const { return m_source; }
    TDataSet &dataSet() const;

    void setColumns(std::vector<TField *> fields);
    TField *field(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The indicator texts: current row, row in edit, new row.
    static QString markText(int mark);

private:
    void reload();
    void rowValuesChanged(int row);
    void currentRowMoved(int row);
    void stateChanged();

    TDataSource &m_source;
    std::vector<TField *> m_fields;
    int m_rows = 0;       // display rows as last announced to the views
    int m_markedRow = -1; // the row whose indicator is drawn
};
