// Open-file-description byte locks (Linux): unlike classic POSIX record locks they belong to
// the descriptor, so closing some other descriptor of the same file in this process does not
// drop them.
#include "LockFile.h"

#include "ModelAccessPosix.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error, const QString &path)
{
    if (error == ELOOP)
        return QStringLiteral("%1 is a symbolic link").arg(QFileInfo(path).fileName());
    return QString::fromLocal8Bit(strerror(error));
}

} // namespace

QString LockFile::open(const QString &path, const QString &model)
{
    close();
    struct stat table = {};
    if (::stat(QFile::encodeName(model).constData(), &table) != 0)
        return systemReason(errno, model);
    const QByteArray name = QFile::encodeName(path);
    // Never through a link, never truncating, never waiting on a pipe: the side file is ours
    // only when we made it here or it is a plain file already.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, table.st_mode & 0666);
    if (fd >= 0) {
        // The umask took bits away; another user sharing the folder needs the model's own. Root
        // hands the file to the model's owner, as SQLite does with its journals.
        ModelAccess::give(fd, table, table.st_mode & 0666, true);
    } else if (errno == EEXIST) {
        fd = ::open(name.constData(), flags);
    }
    if (fd < 0)
        return systemReason(errno, path);
    struct stat side = {};
    if (::fstat(fd, &side) != 0 || !S_ISREG(side.st_mode)) {
        ::close(fd);
        return QStringLiteral("%1 is not a plain file").arg(QFileInfo(path).fileName());
    }
    m_handle = fd;
    return {};
}

void LockFile::close()
{
    if (m_handle != invalid)
        ::close(int(m_handle));
    m_handle = invalid;
}

namespace {

struct flock lockOf(short type, quint64 byte)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(byte);
    fl.l_len = 1;
    fl.l_pid = 0; // required for open-file-description locks
    return fl;
}

short typeOf(LockFile::Mode mode)
{
    return mode == LockFile::Mode::Shared ? F_RDLCK : F_WRLCK;
}

bool setLock(qintptr fd, short type, quint64 byte)
{
    struct flock fl = lockOf(type, byte);
    return ::fcntl(int(fd), F_OFD_SETLK, &fl) == 0;
}

} // namespace

bool LockFile::lock(quint64 byte, Mode mode)
{
    return setLock(m_handle, typeOf(mode), byte);
}

void LockFile::unlock(quint64 byte)
{
    setLock(m_handle, F_UNLCK, byte);
}

bool LockFile::heldByOthers(quint64 byte, Mode mode) const
{
    struct flock fl = lockOf(typeOf(mode), byte);
    if (::fcntl(int(m_handle), F_OFD_GETLK, &fl) != 0)
        return true;
    return fl.l_type != F_UNLCK;
}

namespace {

// The kernel names one lock that a lock on a range would meet; the parts of the range on either
// side of it are asked again, so k locks cost 2k + 1 calls.
void collectHeld(int fd, short type, quint64 from, quint64 until, std::vector<quint64> &bytes)
{
    if (from >= until)
        return;
    struct flock fl = lockOf(type, from);
    fl.l_len = off_t(until - from);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK)
        return;
    const quint64 start = std::max(quint64(fl.l_start), from);
    const quint64 end = fl.l_len == 0 ? until : std::min(until, quint64(fl.l_start + fl.l_len));
    if (fl.l_len == 1)
        bytes.push_back(start);
    collectHeld(fd, type, from, start, bytes);
    collectHeld(fd, type, end, until, bytes);
}

} // namespace

std::vector<quint64> LockFile::bytesHeldByOthers(quint64 from, quint64 until, Mode mode) const
{
    std::vector<quint64> bytes;
    collectHeld(int(m_handle), typeOf(mode), from, until, bytes);
    return bytes;
}
