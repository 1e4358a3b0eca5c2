// Conversion of stored values to field values, shared by tables and queries.
#include "RowSource.h"

#include <QDate>

// Turns a stored value into what a field of the given kind holds, going by the type SQLite
// actually kept. Null, or content that can't be read as that kind, gives an invalid QVariant.
QVariant fieldValueOf(FieldKind kind, const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (kind) {
    case FieldKind::String:
        if (stored.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(stored.toByteArray());
        // Fifteen digits hide binary rounding: 0.1 + 0.2 reads "0.3".
        if (stored.typeId() == QMetaType::Double)
            return QString::number(stored.toDouble(), 'g', 15);
        return stored.toString();
    case FieldKind::Float: {
        if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::LongLong)
            return stored.toDouble();
        bool ok = false;
        const double v = stored.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldKind::Date: {
        // Ten characters drop any time part: "2024-03-05 10:30" gives 5 March.
        const QDate date = QDate::fromString(stored.toString().left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    }
    return {};
}
