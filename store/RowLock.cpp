// Open-file-description byte locks (Linux): unlike classic POSIX record locks they belong to
// the descriptor, so closing some other descriptor of the same file in this process does not
// drop them.
#include "RowLock.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

RowLock::~RowLock()
{
    close();
}

bool RowLock::open(const QString &path)
{
    close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return m_fd >= 0;
}

void RowLock::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

namespace {

bool setLock(int fd, short type, qint64 rowid)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(rowid >= 0 ? rowid : (qint64(1) << 62) - rowid); // rowids may be negative
    fl.l_len = 1;
    fl.l_pid = 0; // required for open-file-description locks
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

bool RowLock::tryLock(qint64 rowid)
{
    return m_fd < 0 || setLock(m_fd, F_WRLCK, rowid);
}

void RowLock::unlock(qint64 rowid)
{
    if (m_fd >= 0)
        setLock(m_fd, F_UNLCK, rowid);
}
