// What making new folders asks alike of every system.
#include "NewFile.h"

#include <QDir>
#include <QFileInfo>

namespace NewFile {

std::optional<QStringList> foldersToMake(const QString &path)
{
    QStringList missing;
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (; !QFileInfo::exists(folder); folder = QFileInfo(folder).path())
        missing.prepend(folder);
    if (missing.isEmpty() && !QFileInfo(folder).isDir())
        return std::nullopt;
    return missing;
}

} // namespace NewFile
