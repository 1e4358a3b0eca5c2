// A text field of n characters: longer texts keep their first n, an empty text leaves it empty.
#pragma once
#include "TField.h"

class TStringField : public TField {
public:
    TStringField(TDataSet &owner, QString objectName, QString fieldName, int size = 20);
    QString formatValue(const QVariant &value) const override;
    QVariant valueOfText(const QString &text) const override;
};
