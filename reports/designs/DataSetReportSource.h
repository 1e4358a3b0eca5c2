// Lets a report run read the rows of one of the store's tables or queries.
#pragma once

#include "ReportSource.h"

class TDataSet;

class DataSetReportSource : public ReportSource {
public:
    explicit DataSetReportSource(TDataSet &dataSet) : m_dataSet(dataSet) {}

    bool isOpen() const override;
    void first() override;
    void next() override;
    bool atEnd() const override;
    int rowCount() const override;
    QString displayText(const QString &fieldName) const override;
    double number(const QString &fieldName) const override;
    std::optional<double> numberShown(const QString &fieldName) const override;

private:
    TDataSet &m_dataSet;
};
