// The busy handler and what it tells.
#include "SqliteWaits.h"

#include "OthersWait.h"

#include <QScopedValueRollback>
#include <sqlite3.h>

namespace {

constexpr int sleepMs = 5;
constexpr int tellAfterMs = 200; // a short wait is no news for the window

} // namespace

void SqliteWaits::install(sqlite3 *db)
{
    sqlite3_busy_handler(db, &SqliteWaits::onBusy, this);
}

int SqliteWaits::onBusy(void *self, int count)
{
    auto *waits = static_cast<SqliteWaits *>(self);
    if (count == 0)
        waits->m_since.start();
    const qint64 elapsed = waits->m_since.elapsed();
    // The backup's lock is looked at only in a wait worth telling (it costs system calls), and
    // the bound counts from the backup's end. On Windows a backup stopped while it takes a
    // file's read lock shuts every reader out of that file.
    if (elapsed >= tellAfterMs && waits->m_backupCopying && waits->m_backupCopying()) {
        waits->m_since.start();
        waits->m_told = true;
        waits->tell(OthersWait::forBackup());
    } else if (elapsed >= waits->m_limitMs) {
        waits->ended();
        return 0; // the statement fails with SQLITE_BUSY
    } else if (elapsed >= tellAfterMs) {
        waits->m_told = true;
        waits->tell(OthersWait::forTables());
    }
    sqlite3_sleep(sleepMs);
    return 1;
}

void SqliteWaits::tell(const QString &what)
{
    if (!m_observer || m_observing)
        return;
    const QScopedValueRollback inside(m_observing, true);
    m_observer(what);
}

void SqliteWaits::endTelling()
{
    m_told = false;
    tell(QString());
}
