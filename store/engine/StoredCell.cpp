// Unreadable cells: how they are kept, written back and shown.
#include "StoredCell.h"

#include <QStringDecoder>
#include <cmath>

namespace StoredCell {

QVariant unreadable(const QVariant &stored)
{
    return QVariant::fromValue(UnreadableCell{stored});
}

bool isUnreadable(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<UnreadableCell>();
}

QVariant asStored(const QVariant &value)
{
    return isUnreadable(value) ? value.value<UnreadableCell>().stored : value;
}

QString storedText(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::Double: {
        const double v = stored.toDouble();
        if (std::isinf(v))
            return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
        if (std::isnan(v))
            return QStringLiteral("NaN");
        return QString::number(v, 'g', 17);
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = stored.toByteArray();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError() && !text.contains(QChar(0)))
            return text;
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper()));
    }
    default:
        return stored.toString();
    }
}

QString markedText(const QVariant &value)
{
    return u'\u00AB' + storedText(asStored(value)) + u'\u00BB';
}

} // namespace StoredCell
