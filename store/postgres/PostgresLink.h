// What the PostgreSQL engine's connection, statements and row locks share: the libpq
// connection, which is made again after it was lost, and the bookkeeping around it.
#pragma once

#include "PostgresConnection.h"

#include <QHash>
#include <QSocketNotifier>
#include <functional>
#include <libpq-fe.h>
#include <vector>

struct PostgresConnection::Impl {
    QString conninfo;
    int othersWaitMs = 0;     // the session's lock_timeout unless the address sets its own
    int statementBoundMs = 0; // and its statement_timeout
    PGconn *conn = nullptr;
    // The longest one answer of the server is waited for (0: no limit): the session's
    // statement_timeout and a grace for the server's own cancel to come back. Past it the
    // connection counts as lost, as a server that stopped answering is.
    qint64 answerBoundMs = 0;
    QString lostDetail; // why the connection was taken for lost, for every message about it
    // Told while an answer is waited for (see EngineConnection::observeWaits); what it waits
    // for is `waitingFor`, set around the statements that wait for other copies by design.
    std::function<void(const QString &)> waitObserver;
    QString waitingFor;
    bool observing = false; // inside the observer: the connection takes no statement
    // Grows with every new connection: a statement prepared on an older one prepares again,
    // and every table counts as changed, since notifications may have been missed meanwhile.
    quint64 generation = 0;
    int depth = 0;           // write scopes open on the server
    bool lostInScope = false; // the connection went while a write scope was open
    bool broken = false;      // the server said it is closing the connection
    QString schema;          // where the tables live: the connection's current schema
    QString database;
    int backendPid = 0;
    qint64 lastInsert = 0;
    qint64 lastChanges = 0;
    quint64 statementCount = 0; // for naming prepared statements

    struct Table {
        QString name; // as stored
        quint32 oid = 0;
        bool writable = false;
        int refs = 0;
        bool counted = false; // the server keeps its row counts (PostgresRowCensus)
    };
    std::vector<Table> tables;
    // Savepoint commands not yet sent: they go to the server with the next statement, in the
    // same round trip (a Save opens and ends several savepoints per row, and a round trip for
    // each cost more than the row's own writes).
    std::vector<QByteArray> pending;
    QHash<QString, quint64> notices; // by "schema.table" in lower case
    // Told when other sessions' notices arrive (set by watchChanges), and the watch on the
    // connection's socket that reads them as they come.
    std::function<void()> changesArrived;
    std::unique_ptr<QSocketNotifier> noticeWatch;

    ~Impl();
    bool usable() const;
    Table *find(const QString &tableName);
    // Connects when there is no usable connection and no write scope is waiting to be ended;
    // throws with the server's or libpq's message.
    void ensureConnected();
    // Throws the failure of a result (and clears it); a lost connection gets its own message.
    [[noreturn]] void fail(PGresult *result);
    // Runs one or more statements without parameters, after the pending ones; throws on failure.
    void run(const QString &sql);
    // The same in one round trip, for the result: checked, for the caller to clear.
    PGresult *execAfterPending(const QByteArray &sql);
    // Sends with `send` (a PQsend... call) and waits for all its results, at most the answer
    // bound for each: the last result, or the first failed one, as PQexec gives them. Null
    // when libpq could not send.
    PGresult *exchange(const std::function<int()> &send);
    PGresult *exec(const char *sql); // exchange of PQsendQuery
    void execQuietly(const char *sql) noexcept; // for cleanup: a failure is dropped
    // The next result of what was sent, waited for as `exchange` says.
    PGresult *nextResult();
    // Takes the connection for lost: closes it (the server rolls back what it was doing) and
    // throws the lost connection's message with `why`.
    [[noreturn]] void lose(const QString &why);
    void tell(const QString &what); // the wait observer, unless it is running already
    // Sends the pending commands and then what `send` queues, in one pipeline; the result of
    // the latter, or fails with the first failure.
    PGresult *withPending(const std::function<int()> &send);
    // The result, when it succeeded; otherwise fails.
    PGresult *checked(PGresult *result);
    void readNotices();
    void releaseWriterLock(); // the one-writer lock a write scope takes as it opens
    // Counts the notices libpq has already read, with our own results or just now, and tells
    // the watcher when other sessions' are among them; no round trip.
    void countNotices();
    void watchSocket(); // a watch on the current connection's socket, once someone watches
};
