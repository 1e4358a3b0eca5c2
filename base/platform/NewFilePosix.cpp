// O_EXCL fails on any name already there, a dangling link included, so no existing file and
// no link's target is ever created or written.
#include "NewFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NewFile {

bool nameTaken(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

Outcome createEmpty(const QString &path, QString &reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return Outcome::NameTaken;
        reason = QString::fromLocal8Bit(strerror(errno));
        return Outcome::Failed;
    }
    ::close(fd);
    return Outcome::Made;
}

} // namespace NewFile
