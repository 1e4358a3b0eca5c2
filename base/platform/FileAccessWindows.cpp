// Windows: the read-only attribute of the file and its folder. A side file is made with no
// security of its own and so takes the rights the folder hands to its files, as its table did:
// there is no shortfall to report.
#include "FileAccess.h"

#include <QFileInfo>

namespace FileAccess {

bool canWrite(const QString &path)
{
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

Shortfall sideFileShortfall(const QString &, const QString &)
{
    return {};
}

} // namespace FileAccess
