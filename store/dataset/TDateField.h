// A date field: shown and read in the locale's short date order, with a four-digit year.
#pragma once
#include "TField.h"

class TDateField : public TField {
public:
    TDateField(TDataSet &owner, QString objectName, QString fieldName);
    QString formatValue(const QVariant &value) const override;
    QVariant valueOfText(const QString &text) const override;

protected:
    QVariant valueThroughText(const QVariant &value) const override;
};
