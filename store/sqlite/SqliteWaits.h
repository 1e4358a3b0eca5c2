// The waits of one SQLite connection for another copy that holds a file's lock. SQLite's own
// busy timeout sleeps with the window unpainted and says only "database is locked"; this
// busy handler waits as long as the server would, in short sleeps (a copy that sleeps long
// misses the short gaps between another's writes), and tells the window between them.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>

struct sqlite3;

class SqliteWaits {
public:
    explicit SqliteWaits(int limitMs) : m_limitMs(limitMs) {}
    void install(sqlite3 *db);
    void observe(std::function<void(const QString &)> observer) { m_observer = std::move(observer); }
    // While `copying` says another copy backs the folder up, a busy file is waited for without
    // a bound and the wait told as the backup's: the backup ends, as a writer waits for it.
    void waitOutBackups(std::function<bool()> copying) { m_backupCopying = std::move(copying); }
    // After every statement: a wait the window was told of has ended.
    void ended()
    {
        if (m_told)
            endTelling();
    }
    // A wait of the connection's own outside any statement (for a backup to finish): told now,
    // its end told by ended().
    void waitingFor(const QString &what)
    {
        m_told = true;
        tell(what);
    }
    // Inside the observer nothing may use the connection (the busy handler is not reentrant).
    bool observing() const { return m_observing; }

private:
    static int onBusy(void *self, int count);
    void tell(const QString &what);
    void endTelling();

    int m_limitMs;
    QElapsedTimer m_since;
    bool m_told = false;
    bool m_observing = false;
    std::function<void(const QString &)> m_observer;
    std::function<bool()> m_backupCopying;
};
