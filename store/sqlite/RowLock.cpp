// A rowid's byte in the side file, and one byte beyond every row's for a Save.
#include "RowLock.h"

#include "StoreError.h"

#include <QFileInfo>
#include <algorithm>

RowLock::~RowLock()
{
    close();
}

void RowLock::open(const QString &path, const QString &tableFile)
{
    if (const QString reason = m_file.open(path, tableFile); !reason.isEmpty())
        throw StoreError(QStringLiteral("cannot lock rows of %1: %2").arg(QFileInfo(tableFile).fileName(), reason));
}

void RowLock::close()
{
    m_heldAtPosting.reset();
    m_file.close();
}

namespace {

// Rowids span 2^64 values and lock offsets only 2^63, so rowids are folded onto the bytes
// [0, 2^62) by their low 62 bits, in unsigned arithmetic that cannot overflow: every rowid from
// 0 to 2^62 - 1 keeps a byte of its own (its own number, as it always had), and the rare
// rowids that share a byte (such as -1 and 2^62 - 1, or 0, 2^62 and -2^63) only refuse each
// other, as a lock held on the one is then held on the others too: a lock is never missed.
constexpr quint64 rowBytes = quint64(1) << 62;
constexpr quint64 postingByte = rowBytes; // no rowid folds onto it
constexpr quint64 backupByte = postingByte + 1;
constexpr size_t heldListBound = 64;

quint64 byteOf(qint64 rowid)
{
    return quint64(rowid) & (rowBytes - 1);
}

using Mode = LockFile::Mode;

} // namespace

bool RowLock::tryLock(qint64 rowid)
{
    return !m_file.isOpen() || m_file.lock(byteOf(rowid), Mode::Exclusive);
}

void RowLock::unlock(qint64 rowid)
{
    if (m_file.isOpen())
        m_file.unlock(byteOf(rowid));
}

bool RowLock::isFree(qint64 rowid) const
{
    if (!m_file.isOpen())
        return true;
    const quint64 byte = byteOf(rowid);
    if (m_heldAtPosting && !std::binary_search(m_heldAtPosting->begin(), m_heldAtPosting->end(), byte))
        return true;
    return !m_file.heldByOthers(byte, Mode::Exclusive);
}

std::vector<qint64> RowLock::heldByOthers() const
{
    std::vector<qint64> rowids;
    if (m_file.isOpen())
        for (const quint64 byte : m_file.bytesHeldByOthers(0, postingByte, Mode::Exclusive))
            rowids.push_back(qint64(byte));
    return rowids;
}

bool RowLock::holdPosting()
{
    if (!m_file.isOpen() || !m_file.lock(postingByte, Mode::Shared))
        return false;
    // Read once the byte is held: a row locked after this sees it. A list that long may have
    // been cut short (the system's walk has a budget where it cannot tell which lock it met),
    // so the rows are then tested one by one.
    std::vector<quint64> held = m_file.bytesHeldByOthers(0, postingByte, Mode::Exclusive);
    if (held.size() < heldListBound) {
        std::sort(held.begin(), held.end());
        m_heldAtPosting = std::move(held);
    }
    return true;
}

void RowLock::releasePosting()
{
    m_heldAtPosting.reset();
    if (m_file.isOpen())
        m_file.unlock(postingByte);
}

bool RowLock::postingByOthers() const
{
    return m_file.isOpen() && m_file.heldByOthers(postingByte, Mode::Exclusive);
}

bool RowLock::tryHoldForWriting()
{
    return !m_file.isOpen() || m_file.lock(backupByte, Mode::Exclusive);
}

bool RowLock::tryHoldForBackup()
{
    return !m_file.isOpen() || m_file.lock(backupByte, Mode::Shared);
}

bool RowLock::holdByOthers() const
{
    return m_file.isOpen() && m_file.heldByOthers(backupByte, Mode::Exclusive);
}

bool RowLock::backupByOthers() const
{
    // A writer's hold shuts out a shared lock too, a backup's lets it in.
    return holdByOthers() && !m_file.heldByOthers(backupByte, Mode::Shared);
}

void RowLock::releaseHold()
{
    if (m_file.isOpen())
        m_file.unlock(backupByte);
}

bool RowLock::openForBackup(const QString &path, const QString &tableFile)
{
    try {
        open(path, tableFile);
        return true;
    } catch (const StoreError &) {
        return false;
    }
}
