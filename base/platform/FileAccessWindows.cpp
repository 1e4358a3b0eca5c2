// Windows: the read-only attribute of the file and its folder. A side file is made with no
// security of its own and so takes the rights the folder hands to its files, as its table did:
// there is no shortfall to report.
#include "FileAccess.h"

#include <QFileInfo>

namespace FileAccess {

bool canWriteFile(const QString &path)
{
    return QFileInfo(path).isWritable();
}

bool canWrite(const QString &path)
{
    return canWriteFile(path) && QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

Shortfall sideFileShortfall(const QString &, const QString &)
{
    return {};
}

} // namespace FileAccess
