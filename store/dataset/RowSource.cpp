// Conversion of stored values to field values, shared by tables and queries.
#include "RowSource.h"

#include "StoredCell.h"

#include <QDate>
#include <cmath>

QVariant fieldValueOf(FieldKind kind, QVariant stored)
{
    // Whatever the field cannot read is kept as an unreadable cell, never as empty: a write of
    // the row must not lose it, and a read of it as a value must fail.
    // The engine's own kinds, told by their type alone: a read converts every cell of its rows.
    const int type = stored.typeId();
    if (type == QMetaType::UnknownType || stored.isNull())
        return {};
    if (type == QMetaType::QByteArray)
        return StoredCell::unreadable(stored);
    switch (kind) {
    case FieldKind::String:
        if (type == QMetaType::QString)
            return stored;
        if (type == QMetaType::Double)
            return QString::number(stored.toDouble(), 'g', 15);
        return stored.toString();
    case FieldKind::Float: {
        if (type == QMetaType::LongLong)
            return stored.toDouble();
        if (type == QMetaType::Double) {
            const double v = *static_cast<const double *>(stored.constData());
            return std::isfinite(v) ? stored : StoredCell::unreadable(stored);
        }
        bool ok = false;
        const double v = stored.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? QVariant(v) : StoredCell::unreadable(stored);
    }
    case FieldKind::Date: {
        // ISO text, with a time of day after it in DATETIME columns.
        if (stored.typeId() != QMetaType::QString)
            return StoredCell::unreadable(stored);
        const QString text = stored.toString();
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        const bool timeAfter = text.size() == 10 || (text.size() > 10 && (text.at(10) == u' ' || text.at(10) == u'T'));
        return date.isValid() && timeAfter ? QVariant(date) : StoredCell::unreadable(stored);
    }
    }
    return {};
}
