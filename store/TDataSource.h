// The binding object between one data set and the grids and navigators that show it. It tells
// its listeners of every change, and lets the grid write a cell's unposted editor text into the
// pending row before the row is posted or moved.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TDataSet;

class TDataSource : public QObject {
    Q_OBJECT
public:
    TDataSource(const QString &objectName, TDataSet &dataSet);
    ~TDataSource() override;
    TDataSet &dataSet() const { return m_dataSet; }
    // Whether anything listens for row numbers: no row's position is worked out for nobody.
    bool hasRowListeners() const;

    // A grid sets this to write its open editor's text into its field (may throw StoreError).
    std::function<void()> updateData;

signals:
    void dataSetChanged();         // rows were added, removed or read again; the row count may differ
    void rowChanged(int row);      // values of one display row changed
    void currentRowChanged(int row);
    void stateChanged();           // browse, edit, insert, inactive

private:
    TDataSet &m_dataSet;
};
