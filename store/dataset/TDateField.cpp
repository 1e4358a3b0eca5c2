// Date fields through the locale's short date text form.
#include "TDateField.h"

#include "FailureText.h"
#include "StoreError.h"
#include "TextForms.h"

#include <QDate>

// Turns a cell's date into text and typed text back into a date, refusing text that does not
// parse.
TDateField::TDateField(TDataSet &owner, QString objectName, QString fieldName)
    : TField(owner, std::move(objectName), std::move(fieldName), FieldKind::Date, 0)
{
}

QString TDateField::formatValue(const QVariant &value) const
{
    // A cell without a valid date gives an empty text and does not fail.
    if (!value.isValid() || value.isNull() || !value.toDate().isValid())
        return {};
    return TextForms::formatDate(value.toDate());
}

QVariant TDateField::valueOfText(const QString &text) const
{
    if (text.isEmpty())
        return {};
    const auto date = TextForms::parseDate(text);
    if (!date)
        throw StoreError(QStringLiteral("'%1' is not a valid date").arg(quotedValue(text)));
    return *date;
}

QVariant TDateField::valueThroughText(const QVariant &value) const
{
    // A copy between date fields need not build the text when the direct conversion succeeds.
    if (const auto date = TextForms::dateThroughText(value.toDate()))
        return *date;
    return valueOfText(formatValue(value)); // refused as the text would be
}
