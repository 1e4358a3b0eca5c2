// Conversion of stored values to field values, shared by tables and queries.
#include "RowSource.h"

#include "StoredCell.h"

#include <QDate>
#include <cmath>

namespace {

// The date of a text in the form YYYY-MM-DD, its year 1 to 9999: digits read by hand, where
// Qt's ISO reader takes a substring and its own checks (a Save reads a date for every entry
// row). Null for any other text, which Qt's reader then tells.
QDate plainIsoDate(QStringView text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const auto number = [text](int from, int until) {
        int value = 0;
        for (int i = from; i < until; ++i) {
            const char16_t unit = text[i].unicode();
            if (unit < u'0' || unit > u'9')
                return -1;
            value = value * 10 + (unit - u'0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 7), day = number(8, 10);
    return year >= 1 && month >= 0 && day >= 0 ? QDate(year, month, day) : QDate(); // invalid past a month's end
}

} // namespace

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
        const QString &text = *static_cast<const QString *>(stored.constData());
        QDate date = plainIsoDate(text);
        if (!date.isValid())
            date = QDate::fromString(text.left(10), Qt::ISODate);
        const bool timeAfter = text.size() == 10 || (text.size() > 10 && (text.at(10) == u' ' || text.at(10) == u'T'));
        return date.isValid() && timeAfter ? QVariant(date) : StoredCell::unreadable(stored);
    }
    }
    return {};
}
