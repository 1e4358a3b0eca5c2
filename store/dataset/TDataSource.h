// The binding object between one data set and the grids and navigators that show it. It tells
// its listeners of every change, and lets the grid write a cell's unposted editor text into the
// pending row before the row is posted or moved.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

class TDataSet;

class TDataSource : public QObject {
    Q_OBJECT
public:
    TDataSource(const QString &objectName, TDataSet &dataSet);
    ~TDataSource() override;
    TDataSet &dataSet() const { return m_dataSet; }

    // A grid sets this to write its open editor's text into its field (may throw StoreError).
    std::function<void()> updateData;

    // Whether anything is connected to its signals: a data set tells only the binding objects
    // that are listened to (a Save tells of every field it sets; in the tool nothing listens).
    bool listened() const;

    // Rows are display rows, as TDataSet counts them. No signal works out a position the data set
    // does not know already: a run of seeks and posts costs no more with a grid than without.
signals:
    void dataSetChanged();                   // rows were read again: any of them, and their number, may differ
    void rowsInserted(int first, int count); // new rows at `first`; the rows from there on moved down
    void rowsRemoved(int first, int count);  // rows gone from `first`; the rows after them moved up
    void rowsChanged(int first, int last);   // values changed; -1, -1: the current row's, its place not yet known
    void rowsCounted();                      // the table counted after its first rows: displayRowsSoFar() grew
    void currentRowChanged();                // ask currentDisplayRow() for the row, when it is needed
    void stateChanged();                     // browse, edit, insert, inactive

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    TDataSet &m_dataSet;
    // Set by every connection and disconnection, which may come from any thread and must not
    // ask the object anything; listened() asks again when it is set.
    mutable std::atomic<bool> m_connectionsChanged{false};
    mutable bool m_listened = false;
};
