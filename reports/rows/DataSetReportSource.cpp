// Moves go straight to the data set, so its failures (a pending row that cannot be posted)
// end the run; reading a text never fails a report (a cell its field cannot read prints as what
// it holds, marked), but a sum over such a cell fails the run rather than count it as 0.
#include "DataSetReportSource.h"

#include "StoreError.h"
#include "StoredCell.h"
#include "TDataSet.h"
#include "TField.h"

bool DataSetReportSource::isOpen() const
{
    return m_dataSet.active();
}
void DataSetReportSource::first()
{
    m_dataSet.first();
}
void DataSetReportSource::next()
{
    m_dataSet.next();
}
bool DataSetReportSource::atEnd() const
{
    return m_dataSet.eof();
}
int DataSetReportSource::rowCount() const
{
    return m_dataSet.recordCount();
}

const TField *DataSetReportSource::field(const QString &fieldName) const
{
    if (const auto found = m_fields.constFind(fieldName); found != m_fields.cend())
        return *found;
    const TField *field = m_dataSet.findField(fieldName);
    if (field)
        m_fields.insert(fieldName, field);
    return field;
}

QString DataSetReportSource::displayText(const QString &fieldName) const
{
    try {
        const TField *field = this->field(fieldName);
        return field ? field->displayText() : QString();
    } catch (const StoreError &) {
        return QString();
    }
}

double DataSetReportSource::number(const QString &fieldName) const
{
    try {
        const TField *field = this->field(fieldName);
        return field ? field->number() : 0.0;
    } catch (const CellKindError &) {
        throw;
    } catch (const StoreError &) {
        return 0.0;
    }
}

std::optional<double> DataSetReportSource::numberShown(const QString &fieldName) const
{
    try {
        const TField *field = this->field(fieldName);
        if (!field || field->kind() != FieldKind::Float || field->isNull())
            return std::nullopt;
        return field->number();
    } catch (const StoreError &) {
        return std::nullopt;
    }
}
