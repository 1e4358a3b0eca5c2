// The rows of one table file counted on a read-only connection and a thread of their own, so
// that the program's connection goes on (a window paints its first rows) while SQLite reads every
// page of a long table to count it. The count stands for the rows the program's connection read
// when it was asked for only when the file's change counter, read by each connection inside its
// own read, is the same: no other copy committed in between.
#pragma once

#include "EngineConnection.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

class SqliteCountApart {
public:
    // `uri` opens the file read-only; `counter` is its change counter as the program's
    // connection reads it now.
    SqliteCountApart(const QString &uri, const QString &table, quint32 counter, std::function<void()> finished);
    ~SqliteCountApart(); // stops the count and waits for its thread
    SqliteCountApart(const SqliteCountApart &) = delete;
    SqliteCountApart &operator=(const SqliteCountApart &) = delete;

    // Waits for the count (see EngineCountApart::result).
    std::optional<EngineRowCensus::Extent> result();
    // Waits until the count has ended; its shared lock on the file is gone then.
    void waitUntilDone();

private:
    void run(const QByteArray &uri, const QByteArray &sql, quint32 counter, const std::function<void()> &finished);

    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    bool m_stopped = false;
    sqlite3 *m_db = nullptr; // while counting, for a stop to interrupt
    std::optional<EngineRowCensus::Extent> m_result;
    std::thread m_thread; // last: it starts once the rest stands
};
