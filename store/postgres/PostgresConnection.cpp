// Connecting and connecting again, the catalog reads, write scopes, notifications.
#include "PostgresConnection.h"

#include "PostgresClerkRights.h"
#include "PostgresDialect.h"
#include "PostgresLink.h"
#include "PostgresRowCensus.h"
#include "PostgresRowLocks.h"
#include "PostgresStatement.h"
#include "OthersWait.h"
#include "PostgresTables.h"
#include "SocketWait.h"
#include "StoreError.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>

namespace {

// Every session: the text forms the statements read and write, and the channel the tables'
// triggers notify on. The waits are set at connect (connectTo), where the address may change them.
const char *const sessionSetup =
    "SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 3; "
    "SET application_name = 'inventory'; LISTEN inventory_changes";

// The grace after the server's bound on a statement for its own cancel to come back; a
// connection silent for both together counts as lost.
constexpr int answerGraceMs = 5000;
// How often a wait for an answer looks at the socket, and after how long it tells the window.
constexpr int waitSliceMs = 20;
constexpr int tellAfterMs = 200;

QString lostMessage(const QString &detail)
{
    return QStringLiteral("The connection to the database server was lost; the action was undone and the next one "
                          "connects again.\n%1")
        .arg(detail);
}

// The address's own `options` (or PGOPTIONS when it has none), after refusing a password given
// in it: one there would sit on a command line or in a script, where libpq's password file,
// service file or environment are where it belongs.
QString checkedOptions(const QString &conninfo)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        const QString message = QString::fromUtf8(error ? error : "").trimmed();
        PQfreemem(error);
        throw StoreError(QStringLiteral("Cannot connect to the database server:\n%1").arg(message));
    }
    bool hasPassword = false;
    QString given = qEnvironmentVariable("PGOPTIONS");
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            hasPassword = true;
        if (qstrcmp(o->keyword, "options") == 0 && o->val && *o->val)
            given = QString::fromUtf8(o->val);
    }
    PQconninfoFree(options);
    if (hasPassword)
        throw StoreError(QStringLiteral("A password does not belong in the server address: give it in the password "
                                        "file (~/.pgpass), a service file or PGPASSWORD."));
    return given;
}

// Every statement has a bound: the server's statement_timeout, and lock_timeout for the waits
// for other copies; TCP keepalives and a user timeout, so that the kernel notices a link gone
// dead while we wait or send; and a time limit for connecting. The address may set each one
// otherwise: its parameters come after these, and its `options` after ours, where a later -c
// wins.
PGconn *connectTo(const QString &conninfo, int othersWaitMs, int statementBoundMs)
{
    const QByteArray options = QStringLiteral("-c lock_timeout=%1 -c statement_timeout=%2 %3")
                                   .arg(othersWaitMs).arg(statementBoundMs).arg(checkedOptions(conninfo))
                                   .trimmed().toUtf8();
    const QByteArray address = conninfo.toUtf8();
    const char *keywords[] = {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
                              "keepalives_count", "tcp_user_timeout", "dbname", "options", nullptr};
    const char *values[] = {"10", "1", "30", "10", "3", "60000", address.constData(), options.constData(), nullptr};
    return PQconnectdbParams(keywords, values, 1);
}

} // namespace

PostgresConnection::Impl::~Impl()
{
    noticeWatch.reset(); // before its socket closes
    if (conn)
        PQfinish(conn);
}

PostgresConnection::Impl::Table *PostgresConnection::Impl::find(const QString &tableName)
{
    for (Table &t : tables)
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool PostgresConnection::Impl::usable() const
{
    return conn && !broken && PQstatus(conn) == CONNECTION_OK;
}

void PostgresConnection::Impl::fail(PGresult *result)
{
    // A server shutting down or restarting says so (SQLSTATE class 57P, or 08 for the link)
    // before it closes the connection, which libpq may not have seen close yet. A failure with
    // no SQLSTATE is libpq's own, about the link: a send into a socket the server has closed
    // fails in a pipeline while the connection's status still reads as sound.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state || qstrncmp(state, "57P", 3) == 0 || qstrncmp(state, "08", 2) == 0)
        broken = true;
    QString message;
    if (!usable()) {
        if (noticeWatch) // libpq may have closed the socket already
            noticeWatch->setEnabled(false);
        lostDetail = QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
        message = lostMessage(lostDetail);
        if (depth > 0)
            lostInScope = true;
    } else if (qstrcmp(state, "55P03") == 0) { // lock_not_available: the wait for another copy ran out
        message = OthersWait::busyMessage();
    } else if (qstrcmp(state, "57014") == 0) { // query_canceled: past statement_timeout, or cancelled
        PQclear(result);
        lose(QStringLiteral("the server cancelled a statement that ran past its time limit"));
    } else if (const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
        message = QString::fromUtf8(primary);
    } else {
        message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    }
    if (result)
        PQclear(result);
    throw StoreError(message);
}

PGresult *PostgresConnection::Impl::checked(PGresult *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        countNotices();
        return result;
    }
    fail(result);
}

void PostgresConnection::Impl::run(const QString &sql)
{
    PQclear(execAfterPending(sql.toUtf8()));
}

PGresult *PostgresConnection::Impl::execAfterPending(const QByteArray &sql)
{
    ensureConnected();
    QByteArray text;
    for (const QByteArray &command : pending)
        text += command + "; ";
    pending.clear();
    text += sql;
    return checked(exec(text.constData()));
}

PGresult *PostgresConnection::Impl::exchange(const std::function<int()> &send)
{
    if (observing) // a repaint while a statement waits: the connection has one at a time
        throw SilentAbort();
    if (!send())
        return nullptr;
    PGresult *kept = nullptr;
    try {
        while (PGresult *result = nextResult()) {
            const ExecStatusType status = PQresultStatus(result);
            const bool failed = status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
            if (kept && PQresultStatus(kept) != PGRES_COMMAND_OK && PQresultStatus(kept) != PGRES_TUPLES_OK
                && !failed) {
                PQclear(result); // the first failure is the one to tell
                continue;
            }
            if (kept)
                PQclear(kept);
            kept = result;
        }
    } catch (...) {
        if (kept)
            PQclear(kept);
        throw;
    }
    return kept;
}

PGresult *PostgresConnection::Impl::exec(const char *sql)
{
    return exchange([&] { return PQsendQuery(conn, sql); });
}

void PostgresConnection::Impl::execQuietly(const char *sql) noexcept
{
    try {
        PQclear(exec(sql));
    } catch (...) {
        // cleanup only: what failed here shows, if it matters, at the next statement
    }
}

PGresult *PostgresConnection::Impl::nextResult()
{
    // libpq would block in PQgetResult without end on a server that stopped answering, and
    // with the window unpainted: the socket is watched here instead, with a bound (libpq 15
    // has no wait with a time limit of its own).
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    const auto stopTelling = [&] {
        if (std::exchange(told, false))
            tell(QString());
    };
    while (PQisBusy(conn)) {
        if (answerBoundMs > 0 && waited.elapsed() >= answerBoundMs) {
            stopTelling();
            lose(QStringLiteral("the server gave no answer within %1 s").arg((answerBoundMs + 999) / 1000));
        }
        SocketWait::untilReadable(PQsocket(conn), waitSliceMs);
        if (!PQconsumeInput(conn))
            break; // the link is gone: the result says so
        if (PQisBusy(conn) && waited.elapsed() >= tellAfterMs) {
            told = true;
            tell(waitingFor.isEmpty() ? OthersWait::forServer() : waitingFor);
        }
    }
    stopTelling();
    return PQgetResult(conn);
}

void PostgresConnection::Impl::tell(const QString &what)
{
    if (!waitObserver || observing)
        return;
    const QScopedValueRollback inside(observing, true);
    waitObserver(what);
}

void PostgresConnection::Impl::lose(const QString &why)
{
    broken = true;
    lostDetail = why;
    if (depth > 0)
        lostInScope = true;
    noticeWatch.reset(); // before its socket closes
    // Closed, the server rolls back what it was doing as soon as it looks again, and frees the
    // session's locks; nothing more is sent on it.
    PQfinish(conn);
    conn = nullptr;
    throw StoreError(lostMessage(lostDetail));
}

PGresult *PostgresConnection::Impl::withPending(const std::function<int()> &send)
{
    if (observing)
        throw SilentAbort();
    const std::vector<QByteArray> commands = std::move(pending);
    pending.clear();
    if (!PQenterPipelineMode(conn))
        fail(nullptr);
    for (const QByteArray &command : commands)
        PQsendQueryParams(conn, command.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    send();
    PQpipelineSync(conn);
    PGresult *failure = nullptr, *last = nullptr;
    try {
        for (size_t i = 0; i <= commands.size(); ++i) {
            PGresult *result = nextResult();
            if (!result)
                break; // the connection is gone
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && !failure && status != PGRES_PIPELINE_ABORTED)
                failure = result;
            else if (i == commands.size() && !failure)
                last = result;
            else if (result != failure)
                PQclear(result);
            while (PGresult *rest = nextResult()) // each query's results end with a null
                PQclear(rest);
        }
        while (PGresult *sync = nextResult()) { // up to the pipeline's sync
            const bool synced = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
            PQclear(sync);
            if (synced)
                break;
        }
    } catch (...) { // the connection was taken for lost
        PQclear(failure);
        PQclear(last);
        throw;
    }
    PQexitPipelineMode(conn);
    if (failure || !last) {
        if (last)
            PQclear(last);
        fail(failure);
    }
    countNotices();
    return last;
}

void PostgresConnection::Impl::ensureConnected()
{
    if (usable())
        return;
    if (lostInScope)
        throw StoreError(lostMessage(lostDetail));
    noticeWatch.reset(); // the socket it watched goes
    if (conn)
        PQreset(conn);
    else
        conn = connectTo(conninfo, othersWaitMs, statementBoundMs);
    broken = false;
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        throw StoreError(QStringLiteral("Cannot connect to the database server:\n%1")
                             .arg(QString::fromUtf8(conn ? PQerrorMessage(conn) : "out of memory").trimmed()));
    // The server's notices (a lock freed twice, a cascade) are no failure and nothing for the
    // user; a failure comes back as an error result.
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    ++generation;
    depth = 0;
    pending.clear();
    answerBoundMs = statementBoundMs > 0 ? statementBoundMs + answerGraceMs : 0; // until the session's own is known
    PQclear(checked(exec(sessionSetup)));
    PGresult *where = checked(exec("SELECT current_schema(), current_database(), "
                                   "(SELECT setting::bigint FROM pg_settings WHERE name = 'statement_timeout')"));
    schema = PQgetisnull(where, 0, 0) ? QString() : QString::fromUtf8(PQgetvalue(where, 0, 0));
    database = QString::fromUtf8(PQgetvalue(where, 0, 1));
    // An address that turned the server's bound off (0) asks for statements without one.
    const qint64 statementBound = QByteArray(PQgetvalue(where, 0, 2)).toLongLong();
    answerBoundMs = statementBound > 0 ? statementBound + answerGraceMs : 0;
    PQclear(where);
    backendPid = PQbackendPID(conn);
    watchSocket();
    if (schema.isEmpty())
        throw StoreError(QStringLiteral("Cannot open the tables: no schema of the search path exists in database %1.")
                             .arg(database));
}

void PostgresConnection::Impl::releaseWriterLock()
{
    if (usable()) // a lost session's locks went with it
        execQuietly("SELECT pg_advisory_unlock(0, hashtext(current_schema()))");
}

void PostgresConnection::Impl::readNotices()
{
    if (!usable())
        return;
    if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
        // The connection is gone: the next statement says so and connects again. Its socket
        // stays readable, so the watch would fire without end.
        if (noticeWatch)
            noticeWatch->setEnabled(false);
        return;
    }
    countNotices();
}

void PostgresConnection::Impl::countNotices()
{
    bool byOthers = false;
    while (PGnotify *n = PQnotifies(conn)) {
        if (n->be_pid != backendPid) {
            ++notices[QString::fromUtf8(n->extra).toLower()];
            byOthers = true;
        }
        PQfreemem(n);
    }
    if (byOthers && changesArrived)
        changesArrived();
}

void PostgresConnection::Impl::watchSocket()
{
    if (!changesArrived || !usable())
        return;
    noticeWatch = std::make_unique<QSocketNotifier>(PQsocket(conn), QSocketNotifier::Read);
    QObject::connect(noticeWatch.get(), &QSocketNotifier::activated, noticeWatch.get(), [this] { readNotices(); });
}

PostgresConnection::PostgresConnection(QString conninfo, int othersWaitMs, int statementBoundMs)
    : d(std::make_unique<Impl>())
{
    d->conninfo = std::move(conninfo);
    d->othersWaitMs = othersWaitMs;
    d->statementBoundMs = statementBoundMs;
}

PostgresConnection::~PostgresConnection() = default;

void PostgresConnection::connect()
{
    d->ensureConnected();
}

bool PostgresConnection::isOpen() const
{
    for (const Impl::Table &t : d->tables)
        if (t.refs > 0)
            return true;
    return false;
}

QString PostgresConnection::placeOf(const QString &tableName) const
{
    return d->database + u'/' + nameOf(tableName);
}

QString PostgresConnection::holderOf(const QString &) const
{
    return d->database;
}

QString PostgresConnection::nameOf(const QString &tableName) const
{
    return d->schema + u'.' + tableName;
}

QString PostgresConnection::tableNoun() const
{
    return QStringLiteral("Table");
}

EngineConnection::Attached PostgresConnection::attach(const QString &tableName)
{
    if (Impl::Table *t = d->find(tableName); t && t->refs > 0) {
        ++t->refs;
        return {d->schema, t->writable};
    }
    d->ensureConnected();
    PostgresStatement st(
        *d,
        QStringLiteral(
            "SELECT c.oid, c.relname, has_table_privilege(c.oid, 'INSERT') AND has_table_privilege(c.oid, 'UPDATE') "
            "AND has_table_privilege(c.oid, 'DELETE') AND NOT pg_is_in_recovery(), "
            "EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = 'rowid' AND NOT "
            "a.attisdropped), ")
            + PostgresRowCensus::keptCondition()
            + QStringLiteral(" "
                             "FROM pg_class c WHERE c.relnamespace = %1 AND c.relkind IN ('r', 'p') "
                             "AND lower(c.relname) = lower(?1) ORDER BY c.relname = ?1 DESC LIMIT 1")
                  .arg(PostgresTables::currentSchemaOid()));
    st.bind(1, tableName);
    if (!st.step())
        throw StoreError(QStringLiteral("Table '%1' does not exist.").arg(placeOf(tableName)));
    Impl::Table table{st.column(1).toString(), quint32(st.columnInt(0)), st.columnInt(2) != 0, 1};
    const bool keyed = st.columnInt(3) != 0;
    table.counted = st.columnInt(4) != 0;
    st.reset();
    if (!keyed)
        throw StoreError(QStringLiteral("Cannot open table '%1':\nthe table has no row key column \"rowid\"")
                             .arg(placeOf(tableName)));
    // A table opened for writing gets the row counts it was made without, as it gets the
    // posting mark.
    if (table.writable && !table.counted)
        table.counted = PostgresRowCensus::addIfSafe(*d, table.name);
    if (Impl::Table *old = d->find(tableName))
        *old = table;
    else
        d->tables.push_back(table);
    return {d->schema, table.writable};
}

void PostgresConnection::detach(const QString &tableName)
{
    if (Impl::Table *t = d->find(tableName); t && t->refs > 0)
        --t->refs;
}

QString PostgresConnection::schemaOf(const QString &tableName) const
{
    if (Impl::Table *t = d->find(tableName); t && t->refs > 0)
        return d->schema;
    return {};
}

std::optional<TableColumns::TableShape> PostgresConnection::describe(const QString &schema, const QString &tableName)
{
    // Our own triggers, notifying and counting, change no row of the table, so they do not count
    // among its triggers.
    PostgresStatement st(*d, QStringLiteral(
        "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), EXISTS (SELECT 1 FROM pg_trigger t "
        "WHERE t.tgrelid = c.oid AND NOT t.tgisinternal AND t.tgname <> 'inventory_notify' "
        "AND t.tgname NOT LIKE 'inventory\\_count\\_%'), "
        "(a.attnotnull AND NOT a.atthasdef)::int "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
        "WHERE n.nspname = ?1 AND lower(c.relname) = lower(?2) AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
        "AND NOT a.attisdropped AND a.attname <> 'rowid' ORDER BY c.relname = ?2 DESC, c.relname, a.attnum"));
    st.bind(1, schema);
    st.bind(2, tableName);
    std::optional<TableColumns::TableShape> shape;
    while (st.step()) {
        if (!shape)
            shape = TableColumns::TableShape{st.column(0).toString(), {}, st.columnInt(3) != 0};
        else if (st.column(0).toString() != shape->name)
            break;
        shape->columns.push_back({st.column(1).toString(), st.column(2).toString(), st.columnInt(4) != 0});
    }
    st.reset();
    return shape;
}

bool PostgresConnection::hasUniqueIndex(const QString &schema, const QString &table, const QString &column)
{
    PostgresStatement st(*d, QStringLiteral("SELECT 1 FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid JOIN "
                                            "pg_namespace n ON n.oid = c.relnamespace "
                                            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0] "
                                            "WHERE n.nspname = ?1 AND c.relname = ?2 AND i.indisunique AND i.indnatts "
                                            "= 1 AND lower(a.attname) = lower(?3)"));
    st.bind(1, schema);
    st.bind(2, table);
    st.bind(3, column);
    const bool found = st.step();
    st.reset();
    return found;
}

std::unique_ptr<EngineStatement> PostgresConnection::prepare(const QString &sql)
{
    return std::make_unique<PostgresStatement>(*d, sql);
}

void PostgresConnection::exec(const QString &sql)
{
    d->run(sql);
}

qint64 PostgresConnection::lastInsertRowid() const
{
    return d->lastInsert;
}

qint64 PostgresConnection::changes() const
{
    return d->lastChanges;
}

const LocalSql::Dialect &PostgresConnection::localSqlDialect() const
{
    static const PostgresDialect dialect;
    return dialect;
}

namespace {

using ScopeStep = EngineConnection::ScopeStep;

// The server has rolled the whole transaction back with the lost connection; only the
// unwinding of our scopes is left.
void unwindLostScope(PostgresConnection::Impl &d, int depth, ScopeStep step)
{
    if (step == ScopeStep::Open)
        throw StoreError(lostMessage(d.lostDetail));
    if ((depth == 1 && step == ScopeStep::Rollback) || (depth > 1 && step == ScopeStep::Release))
        d.depth = depth - 1;
    if (d.depth == 0) {
        d.lostInScope = false;
        d.pending.clear();
    }
    if (step == ScopeStep::Commit)
        throw StoreError(lostMessage(d.lostDetail));
}

// One writer at a time per schema, as BEGIN IMMEDIATE makes it for the files: the stock rows a
// Save reads are then the ones it writes over. The lock is the session's, taken before the
// transaction begins: the server hands a session its notices only outside a transaction, so
// the commits of a writer waited for arrive with this statement's result, and no row cached
// before them is trusted under the lock (inside the transaction they would come only after
// it, and a Save would take entry rows for unposted that the other had posted).
void beginTransaction(PostgresConnection::Impl &d)
{
    {
        const QScopedValueRollback waitingFor(d.waitingFor, OthersWait::forSave());
        d.run(QStringLiteral("SELECT pg_advisory_lock(0, hashtext(current_schema()))"));
    }
    try {
        d.run(QStringLiteral("BEGIN"));
    } catch (...) {
        d.releaseWriterLock();
        throw;
    }
    d.depth = 1;
}

void commitTransaction(PostgresConnection::Impl &d)
{
    PGresult *r = d.execAfterPending("COMMIT");
    const bool committed = qstrcmp(PQcmdStatus(r), "COMMIT") == 0;
    PQclear(r);
    d.depth = 0;
    d.releaseWriterLock();
    if (!committed)
        throw StoreError(QStringLiteral("The transaction was rolled back by the database server."));
}

void rollBackTransaction(PostgresConnection::Impl &d)
{
    d.depth = 0;
    d.pending.clear();
    d.execQuietly("ROLLBACK");
    d.releaseWriterLock();
}

// Savepoints wait for the next statement (see Impl::pending); a failure of one shows there.
void savepointStep(PostgresConnection::Impl &d, int depth, ScopeStep step)
{
    const QByteArray name = "s" + QByteArray::number(depth);
    switch (step) {
    case ScopeStep::Open:
        d.pending.push_back("SAVEPOINT " + name);
        d.depth = depth;
        return;
    case ScopeStep::Commit:
    case ScopeStep::Release:
        d.pending.push_back("RELEASE SAVEPOINT " + name);
        d.depth = depth - 1;
        return;
    case ScopeStep::Rollback:
        d.pending.push_back("ROLLBACK TO SAVEPOINT " + name);
        return;
    }
}

} // namespace

void PostgresConnection::scopeStep(int depth, ScopeStep step)
{
    const bool ending = step == ScopeStep::Rollback || step == ScopeStep::Release;
    if (d->lostInScope || (ending && !d->usable()))
        unwindLostScope(*d, depth, step);
    else if (depth != 1)
        savepointStep(*d, depth, step);
    else if (step == ScopeStep::Open)
        beginTransaction(*d);
    else if (step == ScopeStep::Commit)
        commitTransaction(*d);
    else if (step == ScopeStep::Rollback)
        rollBackTransaction(*d);
    // A release of the transaction itself leaves it to its commit or rollback.
}

bool PostgresConnection::transactionHolds() const
{
    return d->depth > 0 && !d->lostInScope && d->usable();
}

QStringList PostgresConnection::writeAccessLacks()
{
    return PostgresClerkRights::lacks(*this);
}

bool PostgresConnection::beginRead()
{
    // One snapshot for a table's schema reads, count and first rows, as for the files.
    if (!d->usable() || PQtransactionStatus(d->conn) != PQTRANS_IDLE)
        return false;
    try {
        d->run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

void PostgresConnection::endRead()
{
    if (d->usable() && PQtransactionStatus(d->conn) != PQTRANS_IDLE)
        d->execQuietly("COMMIT");
}

quint64 PostgresConnection::changesByOthers(const QString &tableName)
{
    d->readNotices();
    const Impl::Table *t = d->find(tableName);
    const QString key = (d->schema + u'.' + (t ? t->name : tableName)).toLower();
    return d->notices.value(key) + d->generation;
}

void PostgresConnection::observeWaits(std::function<void(const QString &)> observer)
{
    d->waitObserver = std::move(observer);
}

bool PostgresConnection::lost() const
{
    return d->generation > 0 && !d->usable();
}

void PostgresConnection::watchChanges(std::function<void()> arrived)
{
    d->changesArrived = std::move(arrived);
    d->watchSocket();
}

std::unique_ptr<EngineRowLocks> PostgresConnection::rowLocks(const QString &tableName)
{
    const Impl::Table *t = d->find(tableName);
    if (!t || t->refs == 0)
        return nullptr;
    return std::make_unique<PostgresRowLocks>(*d, t->oid);
}

std::unique_ptr<EngineRowCensus> PostgresConnection::rowCensus(const QString &tableName)
{
    const Impl::Table *t = d->find(tableName);
    if (!t || t->refs == 0 || !t->counted)
        return nullptr;
    return std::make_unique<PostgresRowCensus>(*d, t->name);
}
