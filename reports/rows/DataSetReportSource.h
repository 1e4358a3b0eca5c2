// Lets a report run read the rows of one of the store's tables or queries.
#pragma once

#include "ReportSource.h"

#include <QHash>

class TDataSet;
class TField;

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
    // The data set's field of that name, found once: a run asks for its fields by name in
    // every row, and the data set keeps its fields as long as it lives.
    const TField *field(const QString &fieldName) const;

    TDataSet &m_dataSet;
    mutable QHash<QString, const TField *> m_fields;
};
