// Paths whose bytes survive the trip through Qt's text.
#include "ExactPath.h"

#include <QFile>

namespace ExactPath {

// Turns the bytes into text and back, and builds a printable message only when that round trip
// changes them.
QString refusal(const QByteArray &bytes)
{
    if (QFile::encodeName(QFile::decodeName(bytes)) == bytes)
        return {};
    QString shown;
    for (const char c : bytes) {
        // As uchar, bytes from 0x80 up stay positive, so 0xFF is written as \xFF.
        const uchar byte = uchar(c);
        if (byte >= 0x20 && byte < 0x7F)
            shown += QLatin1Char(c);
        else
            shown += QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    }
    return QStringLiteral("the path '%1' cannot be represented exactly in this locale's encoding").arg(shown);
}

} // namespace ExactPath
