// A double field: shown in the general number format, read back with the locale's separator.
#pragma once
#include "TField.h"

class TFloatField : public TField {
public:
    TFloatField(TDataSet &owner, QString objectName, QString fieldName);
    bool acceptsCharacter(QChar c) const override;
    QString formatValue(const QVariant &value) const override;
    QVariant valueOfText(const QString &text) const override;

protected:
    QVariant valueThroughText(const QVariant &value) const override;
};
