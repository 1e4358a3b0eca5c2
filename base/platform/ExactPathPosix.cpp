// The working directory as the system holds it: bytes, asked for again in a larger buffer
// until they fit.
#include "ExactPath.h"

#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace ExactPath {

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
