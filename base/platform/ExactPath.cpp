// Paths whose bytes survive the trip through Qt's text.
#include "ExactPath.h"

#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace ExactPath {

QString refusal(const QByteArray &bytes)
{
    if (QFile::encodeName(QFile::decodeName(bytes)) == bytes)
        return {};
    QString shown;
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if (byte >= 0x20 && byte < 0x7F)
            shown += QLatin1Char(c);
        else
            shown += QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    }
    return QStringLiteral("the path '%1' cannot be represented exactly in this locale's encoding").arg(shown);
}

QString currentDirectory()
{
    QByteArray bytes(4096, '\0');
    while (!::getcwd(bytes.data(), size_t(bytes.size()))) {
        if (errno != ERANGE)
            return QDir::currentPath();
        bytes.resize(bytes.size() * 2);
    }
    bytes.truncate(qsizetype(qstrlen(bytes.constData())));
    if (const QString refused = refusal(bytes); !refused.isEmpty())
        throw StoreError(refused);
    return QFile::decodeName(bytes);
}

} // namespace ExactPath
