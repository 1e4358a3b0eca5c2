// Open-file-description byte locks (Linux): unlike classic POSIX record locks they belong to
// the descriptor, so closing some other descriptor of the same file in this process does not
// drop them.
#include "RowLock.h"

#include "StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

RowLock::~RowLock()
{
    close();
}

namespace {

[[noreturn]] void cannotLock(const QString &tableFile, const QString &reason)
{
    throw StoreError(QStringLiteral("cannot lock rows of %1: %2").arg(QFileInfo(tableFile).fileName(), reason));
}

QString systemReason(int error, const QString &path)
{
    if (error == ELOOP)
        return QStringLiteral("%1 is a symbolic link").arg(QFileInfo(path).fileName());
    return QString::fromLocal8Bit(strerror(error));
}

} // namespace

void RowLock::open(const QString &path, const QString &tableFile)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    struct stat table = {};
    if (::stat(QFile::encodeName(tableFile).constData(), &table) != 0)
        cannotLock(tableFile, systemReason(errno, tableFile));
    // Never through a link, never truncating, never waiting on a pipe: the side file is ours
    // only when we made it here or it is a plain file already.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, table.st_mode & 0666);
    if (fd >= 0) {
        // The umask took bits away; another user sharing the folder needs the table's own. Root
        // hands the file to the table's owner, as SQLite does with its journals. A user outside
        // the table's group cannot give the file that group; the bits alone may still do.
        (void)::fchmod(fd, table.st_mode & 0666);
        (void)::fchown(fd, ::geteuid() == 0 ? table.st_uid : uid_t(-1), table.st_gid);
    } else if (errno == EEXIST) {
        fd = ::open(name.constData(), flags);
    }
    if (fd < 0)
        cannotLock(tableFile, systemReason(errno, path));
    struct stat side = {};
    if (::fstat(fd, &side) != 0 || !S_ISREG(side.st_mode)) {
        ::close(fd);
        cannotLock(tableFile, QStringLiteral("%1 is not a plain file").arg(QFileInfo(path).fileName()));
    }
    m_fd = fd;
}

void RowLock::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

namespace {

// Rowids span 2^64 values and lock offsets only 2^63, so rowids are folded onto the bytes
// [0, 2^62) by their low 62 bits, in unsigned arithmetic that cannot overflow: every rowid from
// 0 to 2^62 - 1 keeps a byte of its own (its own number, as it always had), and the rare
// rowids that share a byte (such as -1 and 2^62 - 1, or 0, 2^62 and -2^63) only refuse each
// other, as a lock held on the one is then held on the others too: a lock is never missed.
constexpr quint64 rowBytes = quint64(1) << 62;
constexpr off_t postingByte = off_t(rowBytes); // no rowid folds onto it

off_t byteOf(qint64 rowid)
{
    return off_t(quint64(rowid) & (rowBytes - 1));
}

struct flock lockOf(short type, off_t byte)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    fl.l_pid = 0; // required for open-file-description locks
    return fl;
}

bool setLock(int fd, short type, off_t byte)
{
    struct flock fl = lockOf(type, byte);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when another descriptor holds a lock that a lock of `type` on `byte` would meet.
bool heldByOthers(int fd, short type, off_t byte)
{
    struct flock fl = lockOf(type, byte);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true; // unknown: the caller refuses rather than miss a lock
    return fl.l_type != F_UNLCK;
}

} // namespace

bool RowLock::tryLock(qint64 rowid)
{
    return m_fd < 0 || setLock(m_fd, F_WRLCK, byteOf(rowid));
}

void RowLock::unlock(qint64 rowid)
{
    if (m_fd >= 0)
        setLock(m_fd, F_UNLCK, byteOf(rowid));
}

bool RowLock::isFree(qint64 rowid) const
{
    return m_fd < 0 || !heldByOthers(m_fd, F_WRLCK, byteOf(rowid));
}

bool RowLock::holdPosting()
{
    return m_fd >= 0 && setLock(m_fd, F_RDLCK, postingByte);
}

void RowLock::releasePosting()
{
    if (m_fd >= 0)
        setLock(m_fd, F_UNLCK, postingByte);
}

bool RowLock::postingByOthers() const
{
    return m_fd >= 0 && heldByOthers(m_fd, F_WRLCK, postingByte);
}
