// Write bits of owner, group and others, and the group a shared folder's files belong to.
#include "FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace FileAccess {

// Asks access() about this user's rights, where a missing path counts as not writable, and
// compares stat modes and groups for side files.
bool canWriteFile(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool canWrite(const QString &path)
{
    return canWriteFile(path) && ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

Shortfall sideFileShortfall(const QString &file, const QString &side)
{
    struct stat fileStat = {}, sideStat = {};
    // A link at the file is followed, one at the side is examined itself.
    if (::stat(QFile::encodeName(file).constData(), &fileStat) != 0
        || ::lstat(QFile::encodeName(side).constData(), &sideStat) != 0)
        return {};
    // Write bits the side lacks: 0664 against 0644 leaves 020, reported as "644" and "664".
    if (fileStat.st_mode & 0222 & ~sideStat.st_mode)
        return {Shortfall::Kind::FewerWriters, QString::number(sideStat.st_mode & 0777, 8),
                QString::number(fileStat.st_mode & 0777, 8)};
    // The side has the group bit too by now, but it serves another group's members.
    if ((fileStat.st_mode & 020) && sideStat.st_gid != fileStat.st_gid)
        return {Shortfall::Kind::OtherGroup, {}, {}};
    return {};
}

} // namespace FileAccess
