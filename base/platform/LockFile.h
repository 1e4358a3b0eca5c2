// A side file held open for byte-range locks that the operating system frees the moment their
// holder ends, however it ends. A lock belongs to this object's open file, not to the process,
// so closing another handle of the same file elsewhere in the process keeps it (Linux:
// open-file-description locks; Windows: LockFileEx on the handle). Nothing waits: a lock
// another holder is in the way of is refused at once.
#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <vector>

class LockFile {
public:
    enum class Mode { Shared, Exclusive };

    LockFile() = default;
    ~LockFile() { close(); }
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Opens the lock file `path` for reading and writing, making it when it is missing with the
    // access of `model` (its permission bits and group; an owner only where the system lets us
    // give one), so whoever may write `model` may lock too. Never through a link, never
    // truncating, never waiting: anything but a plain file in its place is refused. Returns the
    // reason in the system's words when it fails ("<name> is a symbolic link", "<name> is not a
    // plain file", or the error text of the call), empty when the file is open.
    QString open(const QString &path, const QString &model);
    void close();
    bool isOpen() const { return m_handle != invalid; }

    // Bytes from 0 to 2^62, past any file's end; false when another holder's lock is in the way.
    bool lock(quint64 byte, Mode mode);
    void unlock(quint64 byte);
    // Whether a lock of `mode` on `byte` would meet another holder's; true when that cannot be
    // told, so a caller refuses rather than miss a lock.
    bool heldByOthers(quint64 byte, Mode mode) const;
    // Every byte from `from` up to `until` that another holder has locked on its own, as rows are
    // locked, against a lock of `mode`; a wider lock is passed over. Costs a few calls for a few
    // locks, however wide the range.
    std::vector<quint64> bytesHeldByOthers(quint64 from, quint64 until, Mode mode) const;

private:
    static constexpr qintptr invalid = -1;
    qintptr m_handle = invalid; // a descriptor here, a HANDLE on Windows
#ifdef Q_OS_WIN
    // Windows' locks also meet their own holder: the bytes held through m_handle, and how.
    QHash<quint64, Mode> m_held;
#endif
};
