// Text fields: cut to their size; an empty text is an empty field.
#include "TStringField.h"

TStringField::TStringField(TDataSet &owner, QString objectName, QString fieldName, int size)
    : TField(owner, std::move(objectName), std::move(fieldName), FieldKind::String, size)
{
}

QString TStringField::textOf(const QVariant &value) const
{
    return value.isValid() ? value.toString() : QString();
}

QVariant TStringField::valueOfText(const QString &text) const
{
    if (text.isEmpty())
        return {};
    return text.left(size());
}
