// Double fields through the locale's number text form.
#include "TFloatField.h"

#include "FailureText.h"
#include "StoreError.h"
#include "TextForms.h"

// Turns a number into text and typed text back into a number; acceptsCharacter() judges single
// characters, so valueOfText() must still refuse a text that is no number as a whole.
TFloatField::TFloatField(TDataSet &owner, QString objectName, QString fieldName)
    : TField(owner, std::move(objectName), std::move(fieldName), FieldKind::Float, 0)
{
}

bool TFloatField::acceptsCharacter(QChar c) const
{
    return TextForms::isNumberCharacter(c);
}

QString TFloatField::formatValue(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    return TextForms::formatNumber(value.toDouble());
}

QVariant TFloatField::valueOfText(const QString &text) const
{
    // An empty text empties the field; it does not become 0.
    if (text.isEmpty())
        return {};
    const auto number = TextForms::parseNumber(text);
    if (!number)
        throw StoreError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                             .arg(quotedValue(text), fieldName()));
    return *number;
}

QVariant TFloatField::valueThroughText(const QVariant &value) const
{
    // The direct conversion spares a copy between number fields the building and parsing of a
    // text.
    if (const auto number = TextForms::numberThroughText(value.toDouble()))
        return *number;
    return valueOfText(formatValue(value)); // refused as the text would be
}
