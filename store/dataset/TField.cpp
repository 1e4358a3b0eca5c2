// A declared field: its value lives in the data set (the pending buffer or the current row);
// the field converts between that value and numbers and text forms.
#include "TField.h"

#include "FailureText.h"
#include "StoreError.h"
#include "StoredCell.h"
#include "TextForms.h"
#include "TDataSet.h"

#include <QDate>
#include <cmath>

// Holds no value of its own: reads fetch the cell from the owning data set by this field's index,
// and writes convert first, then hand the result to setBufferValue(). Text goes through the
// subclass's valueOfText() and formatValue(), which carry each kind's rules on size and parsing.
// Reading as a value passes readable(), which throws for a cell of the wrong kind, while
// displayText() marks such a cell.
TField::TField(TDataSet &owner, QString objectName, QString fieldName, FieldKind kind, int size)
    : m_owner(owner), m_objectName(std::move(objectName)), m_fieldName(std::move(fieldName)), m_kind(kind),
      m_size(kind == FieldKind::String ? size : 0)
{
}

int TField::index() const
{
    // Found once: fields are only ever added to their data set, never moved or removed.
    if (m_index < 0) {
        // The match is by address, not by name; a field not found leaves -1, so the next call
        // searches again.
        const auto &fields = m_owner.fields();
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].get() == this)
                m_index = int(i);
    }
    return m_index;
}

int TField::displayWidth() const
{
    return m_kind == FieldKind::String ? m_size : 10;
}

QString TField::kindName() const
{
    switch (m_kind) {
    case FieldKind::String:
        return QStringLiteral("String");
    case FieldKind::Float:
        return QStringLiteral("Float");
    case FieldKind::Date:
        return QStringLiteral("Date");
    }
    return {};
}

const QVariant &TField::cell() const
{
    return m_owner.bufferCell(index());
}

// Hands back the reference it was given, so the result lasts only until the data set next changes.
const QVariant &TField::readable(const QVariant &cell) const
{
    if (StoredCell::isUnreadable(cell))
        throw CellKindError(QStringLiteral("%1: %2: field '%3' holds '%4', which is not a %5 value")
                                .arg(m_owner.objectName(), m_owner.currentRowName(), m_fieldName,
                                     quotedValue(StoredCell::storedText(StoredCell::asStored(cell))), kindName()));
    return cell;
}

QVariant TField::value() const
{
    return readable(cell());
}

bool TField::isNull() const
{
    // Looks at the raw cell, so an unreadable one does not throw here.
    const QVariant &v = cell();
    return !v.isValid() || v.isNull();
}

void TField::setValue(const QVariant &v)
{
    // Stays invalid, which empties the field, when the input is null or does not convert to a
    // number or date; unparseable text throws instead, before the buffer is touched.
    QVariant stored;
    if (StoredCell::isUnreadable(v)) {
        stored = v; // copied from another row as it is
    } else if (v.isValid() && !v.isNull()) {
        if (v.typeId() == QMetaType::QString) {
            stored = valueOfText(v.toString());
        } else {
            switch (m_kind) {
            case FieldKind::String:
                stored = valueOfText(v.toString());
                break;
            case FieldKind::Float: {
                bool ok = false;
                const double number = v.toDouble(&ok);
                // NaN and infinity convert with ok true, so they need a test of their own.
                if (ok && !std::isfinite(number))
                    throw StoreError(QStringLiteral("%1: %2 is out of range")
                                         .arg(m_fieldName, TextForms::formatNumber(number)));
                if (ok)
                    stored = number;
                break;
            }
            case FieldKind::Date:
                if (v.toDate().isValid())
                    stored = v.toDate();
                break;
            }
        }
    }
    m_owner.setBufferValue(index(), stored);
}

void TField::clear()
{
    m_owner.setBufferValue(index(), QVariant());
}

QString TField::text() const
{
    return formatValue(value());
}

QString TField::displayText() const
{
    return textOf(cell());
}

QString TField::textOf(const QVariant &value) const
{
    return StoredCell::isUnreadable(value) ? StoredCell::markedText(value) : formatValue(value);
}

void TField::setText(const QString &text)
{
    m_owner.setBufferValue(index(), valueOfText(text));
}

void TField::setTextOf(const TField &source)
{
    // The reference points into the source's data set, so it is used up before setBufferValue(),
    // which may change that same data set.
    const QVariant &value = source.readable(source.cell()); // as source.value(), in place
    QVariant copied; // an empty source gives an empty text, which leaves the field empty
    // Between different kinds the text decides: a number copied into a string field of size 3
    // keeps the first three characters of its text.
    if (value.isValid() && !value.isNull())
        copied = source.kind() == m_kind ? valueThroughText(value) : valueOfText(source.formatValue(value));
    m_owner.setBufferValue(index(), copied);
}

QVariant TField::valueThroughText(const QVariant &value) const
{
    return valueOfText(formatValue(value));
}

double TField::number() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (m_kind == FieldKind::String) {
        bool ok = false;
        const double number = v.toString().toDouble(&ok);
        return ok ? number : 0;
    }
    return v.toDouble();
}

void TField::setNumber(double value)
{
    setValue(QVariant(value));
}

bool TField::acceptsCharacter(QChar) const
{
    return true;
}
