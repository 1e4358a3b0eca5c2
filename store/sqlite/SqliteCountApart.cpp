// Counting a table file on a thread of its own.
#include "SqliteCountApart.h"

#include "ChangeCounter.h"
#include "TableColumns.h"

#include <sqlite3.h>

namespace {

// Another copy writing the file holds it for a moment; longer than this, the program's connection
// counts instead, with its own waits and what it tells the clerk of them.
constexpr int busyMilliseconds = 2000;

} // namespace

// Counts a table's extent on a second, read-only connection: the constructor builds the query and
// starts run() on a thread, which stores an answer only if the file's change counter still
// matches. run() closes its connection, sets m_done, wakes waiters and calls finished on that
// thread; result() blocks until then. m_mutex guards what the two threads share.
SqliteCountApart::SqliteCountApart(const QString &uri, const QString &table, quint32 counter,
                                   std::function<void()> finished)
{
    const QByteArray sql =
        EngineRowCensus::Extent::query(QStringLiteral("main.") + TableColumns::quoted(table)).toUtf8();
    m_thread = std::thread(
        [this, uri = uri.toUtf8(), sql, counter, finished = std::move(finished)] { run(uri, sql, counter, finished); });
}

SqliteCountApart::~SqliteCountApart()
{
    {
        // The flag stops a count whose connection is not yet published; the interrupt ends one
        // already running. The lock is released before join(), because run() needs it to finish.
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        if (m_db)
            sqlite3_interrupt(m_db);
    }
    m_thread.join();
}

void SqliteCountApart::run(const QByteArray &uri, const QByteArray &sql, quint32 counter,
                           const std::function<void()> &finished)
{
    std::optional<EngineRowCensus::Extent> extent;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyMilliseconds);
        bool stopped;
        {
            const std::lock_guard lock(m_mutex);
            stopped = m_stopped;
            m_db = db;
        }
        sqlite3_stmt *st = nullptr;
        if (!stopped && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
            // The counter is read after the step, while the open transaction still holds its
            // shared lock, so no commit can slip between count and check. Asked with 7 and finding
            // 8, the result stays empty.
            if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW && ChangeCounter::read(ChangeCounter::fileOf(db, "main")) == counter)
                extent = EngineRowCensus::Extent{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                                                 sqlite3_column_int64(st, 2)};
            sqlite3_finalize(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        // Cleared under the lock before the close, so the destructor cannot interrupt a closed
        // connection.
        const std::lock_guard lock(m_mutex);
        m_db = nullptr;
    }
    sqlite3_close(db);
    {
        const std::lock_guard lock(m_mutex);
        m_result = extent;
        m_done = true;
    }
    m_doneChanged.notify_all();
    finished();
}

void SqliteCountApart::waitUntilDone()
{
    std::unique_lock lock(m_mutex);
    m_doneChanged.wait(lock, [this] { return m_done; });
}

std::optional<EngineRowCensus::Extent> SqliteCountApart::result()
{
    waitUntilDone();
    const std::lock_guard lock(m_mutex);
    return m_result;
}
