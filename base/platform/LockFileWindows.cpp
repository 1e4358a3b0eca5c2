// LockFileEx on this object's own handle: the system frees the locks when the handle closes or
// its process ends. Unlike Linux's locks they also meet a lock taken through the same handle
// (an exclusive lock refuses its own holder, shared ones stack), so the bytes held here are
// remembered: a lock already held is not asked of the system again, and a byte held here is
// not reported as another holder's.
#include "LockFile.h"

#include "WindowsPaths.h"

#include <vector>

#include <windows.h>

QString LockFile::open(const QString &path, const QString &model)
{
    close();
    if (GetFileAttributesW(WindowsPaths::wide(model).c_str()) == INVALID_FILE_ATTRIBUTES)
        return WindowsPaths::lastError();
    // Never through a link or junction: the side file is ours only when it is a plain file.
    // Made with no security of its own, it takes the rights the folder hands to its files.
    if (const QString refused = WindowsPaths::notPlainFile(path); !refused.isEmpty())
        return refused;
    const HANDLE handle = CreateFileW(WindowsPaths::wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return WindowsPaths::lastError();
    if (const QString refused = WindowsPaths::notPlainFile(handle, path); !refused.isEmpty()) {
        CloseHandle(handle);
        return refused;
    }
    m_handle = qintptr(handle);
    return {};
}

void LockFile::close()
{
    if (m_handle != invalid)
        CloseHandle(HANDLE(m_handle));
    m_handle = invalid;
    m_held.clear();
}

namespace {

OVERLAPPED at(quint64 byte)
{
    OVERLAPPED place = {};
    place.Offset = DWORD(byte & 0xFFFFFFFFu);
    place.OffsetHigh = DWORD(byte >> 32);
    return place;
}

bool lockByte(qintptr handle, quint64 byte, LockFile::Mode mode)
{
    OVERLAPPED place = at(byte);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == LockFile::Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    return LockFileEx(HANDLE(handle), flags, 0, 1, 0, &place);
}

void unlockByte(qintptr handle, quint64 byte)
{
    OVERLAPPED place = at(byte);
    UnlockFileEx(HANDLE(handle), 0, 1, 0, &place);
}

} // namespace

bool LockFile::lock(quint64 byte, Mode mode)
{
    const auto held = m_held.constFind(byte);
    if (held != m_held.constEnd() && *held == mode)
        return true;
    if (held != m_held.constEnd()) {
        // A change of mode, which Linux makes in one step: let go, then take the new mode, and
        // take the old one back when another holder is in the way.
        unlockByte(m_handle, byte);
        if (!lockByte(m_handle, byte, mode)) {
            if (!lockByte(m_handle, byte, *held))
                m_held.remove(byte);
            return false;
        }
    } else if (!lockByte(m_handle, byte, mode)) {
        return false;
    }
    m_held.insert(byte, mode);
    return true;
}

void LockFile::unlock(quint64 byte)
{
    if (m_held.remove(byte))
        unlockByte(m_handle, byte);
}

bool LockFile::heldByOthers(quint64 byte, Mode mode) const
{
    if (const auto held = m_held.constFind(byte); held != m_held.constEnd()) {
        // Our exclusive lock shuts out every other, and shared ones only meet an exclusive one.
        // Another holder's shared lock beside our own cannot be told apart from it: refuse.
        return *held == Mode::Shared && mode == Mode::Exclusive;
    }
    // A lock taken and let go at once; failing for any reason counts as held.
    if (!lockByte(m_handle, byte, mode))
        return true;
    unlockByte(m_handle, byte);
    return false;
}

namespace {

// Windows tells only whether a lock on a range would meet another, not which lock it met: a
// range that meets one is halved until single bytes remain, so k locks cost about 124 k calls.
// The probes are shared, so that two copies probing at once do not find each other's probes;
// rows are locked exclusively, which a shared probe meets. A probe holds its range for a moment,
// in which another copy's lock on a row there is refused. The budget passes over what a wide
// lock of another program would otherwise make a walk of every byte.
struct Probe {
    qintptr handle;
    const QHash<quint64, LockFile::Mode> &own;
    std::vector<quint64> &bytes;
    int budget = 1 << 15;

    bool meets(quint64 from, quint64 until)
    {
        --budget;
        OVERLAPPED place = at(from);
        const quint64 length = until - from;
        if (!LockFileEx(HANDLE(handle), LOCKFILE_FAIL_IMMEDIATELY, 0, DWORD(length & 0xFFFFFFFFu),
                        DWORD(length >> 32), &place))
            return true;
        UnlockFileEx(HANDLE(handle), 0, DWORD(length & 0xFFFFFFFFu), DWORD(length >> 32), &place);
        return false;
    }

    void collect(quint64 from, quint64 until)
    {
        if (from >= until || budget <= 0 || !meets(from, until))
            return;
        if (until - from == 1) {
            if (!own.contains(from))
                bytes.push_back(from);
            return;
        }
        const quint64 middle = from + (until - from) / 2;
        collect(from, middle);
        collect(middle, until);
    }
};

} // namespace

std::vector<quint64> LockFile::bytesHeldByOthers(quint64 from, quint64 until, Mode) const
{
    std::vector<quint64> bytes;
    Probe{m_handle, m_held, bytes}.collect(from, until);
    return bytes;
}
