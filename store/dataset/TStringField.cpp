// Text fields: cut to their size; an empty text is an empty field.
#include "TStringField.h"

TStringField::TStringField(TDataSet &owner, QString objectName, QString fieldName, int size)
    : TField(owner, std::move(objectName), std::move(fieldName), FieldKind::String, size)
{
}

QString TStringField::formatValue(const QVariant &value) const
{
    return value.isValid() ? value.toString() : QString();
}

QVariant TStringField::valueOfText(const QString &text) const
{
    if (text.isEmpty())
        return {};
    // The size counts characters, not UTF-16 units: a character beyond the Basic Multilingual
    // Plane takes two units and must not be cut in half.
    int units = 0;
    for (int characters = 0; units < text.size() && characters < size(); ++characters)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}
