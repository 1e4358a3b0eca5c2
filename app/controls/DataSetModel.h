// A table model over one binding object that shows a window of the data set's display rows:
// model row r is display row top() + r, and the window holds no more rows than its grid can
// show. So nothing is kept per row of the table, neither here nor in the view's row header,
// whatever its length; rows are read by position through the data set's lazy row cache. The
// rows known so far are shown while a long table is still being counted. The vertical header
// carries the row indicator.
#pragma once

#include <QAbstractTableModel>
#include <climits>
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

    // The window: its first display row, and the most rows it holds at once.
    int top() const { return m_top; }
    int capacity() const { return m_capacity; }
    void setWindow(int top, int capacity);
    int displayRow(int modelRow) const;
    QModelIndex indexOfDisplayRow(int displayRow, int column) const; // invalid outside the window
    // Redraws the indicators of the window (the current row moved, or the table's state changed).
    void refreshMarks();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The indicator texts: current row, row in edit, new row.
    static QString markText(int mark);

private:
    int tableRows() const;
    void readAgain();
    void insertRows(int first, int count);
    void removeRows(int first, int count);
    void changeRows(int first, int last);
    void fitWindow(); // rows added or dropped at the window's end, so it holds what the table has there

    TDataSource &m_source;
    std::vector<TField *> m_fields;
    int m_top = 0;
    int m_capacity = 1;
    int m_rows = 0; // model rows as last announced to the views
    // While rows are announced as coming or going, the rows after them still stand where the
    // views last saw them: model row r >= m_shiftFrom shows display row top + r + m_shift.
    int m_shiftFrom = INT_MAX;
    int m_shift = 0;
};
