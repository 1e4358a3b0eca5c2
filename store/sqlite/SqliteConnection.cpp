// The one SQLite connection over the table files of a directory. Files are opened through
// URIs so that a missing file is never created, and a file that is no sound database is
// refused before anything could write to it.
#include "SqliteConnection.h"

#include "ChangeCounter.h"
#include "FileAccess.h"
#include "LocalSql.h"
#include "RowLock.h"
#include "SqlStatement.h"
#include "SqliteCountApart.h"
#include "SqliteDialect.h"
#include "SqliteStatement.h"
#include "SqliteWaits.h"
#include "StoreError.h"
#include "TableFileBackup.h"
#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>
#include <QUrl>
#include <QtEndian>
#include <array>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// In a write transaction every savepoint's first write to a file takes a 64 KiB block for the
// file's statement journal, and its release frees it again. With glibc's default bounds the
// heap's top is given back to the system at each such free and taken again at the next row: a
// Save of 10^5 rows made 2 x 10^5 brk calls and as many page faults. The top is kept instead,
// up to bounds no table's rows come near; the dynamic bounds these replace would have grown to
// about as much after the first large block.
void keepHeapTop()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 1 << 20);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

QString uriOf(const QString &path, bool writable)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + (writable ? QStringLiteral("?mode=rw") : QStringLiteral("?mode=ro"));
}

// Reads the file header ourselves: SQLite takes an empty file for an empty database and
// reads a truncated one until it meets the missing pages, and neither has our table.
// `wal` tells whether the header marks the file for the write-ahead log.
QString headerFault(const QString &path, bool &wal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const qint64 size = file.size();
    if (size == 0)
        return QStringLiteral("file is empty");
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("file is not a database");
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    wal = bytes[18] == 2 || bytes[19] == 2;
    qint64 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const bool pagesValid = qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    // A hot journal beside the file may legitimately hold pages the file still lacks.
    const bool hotJournal = QFileInfo::exists(path + QStringLiteral("-journal"));
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("file is not a database");
    if (!hotJournal && (size % pageSize != 0 || (pagesValid && pages > 0 && size < qint64(pages) * pageSize)))
        return QStringLiteral("database disk image is malformed");
    return {};
}

// A count apart as handed out; the connection keeps a look at it, to wait for it before it writes.
class HandedCount : public EngineCountApart {
public:
    explicit HandedCount(std::shared_ptr<SqliteCountApart> count) : m_count(std::move(count)) {}
    std::optional<EngineRowCensus::Extent> result() override { return m_count->result(); }

private:
    std::shared_ptr<SqliteCountApart> m_count;
};

} // namespace

struct SqliteConnection::Impl {
    struct Schema {
        QString tableName;
        QString schema;
        bool writable = false;
        int refs = 0;
        qint64 dataVersion = -1;
        quint64 changes = 0;
        std::unique_ptr<SqliteStatement> versionQuery;
        std::optional<quint32> counterAtPoll; // the file's change counter read before the last poll
        sqlite3_file *file = nullptr;         // SQLite's own handle of the file, for that counter
    };

    QString directory;
    sqlite3 *db = nullptr;
    SqliteWaits waits{OthersWait::defaultMilliseconds};
    std::vector<Schema> schemas;

    // The statements that open, commit and roll back a write scope, prepared once per depth:
    // a Save opens several scopes per row, and parsing their text each time cost more than
    // the row's own writes.
    std::vector<std::array<std::unique_ptr<SqliteStatement>, 4>> scopeStatements;
    std::unique_ptr<SqliteStatement> beginRead, endRead;
    // Keeps our write transactions and a backup's copy of the folder apart (RowLock's hold);
    // null where the stock table's side file cannot be had, and writes then go on without it.
    std::unique_ptr<RowLock> folderHold;
    bool folderHoldTried = false;
    // Tells of writes to the attached files, ours among them (a spare look at the change
    // counters costs nothing); none until someone watches.
    std::unique_ptr<QFileSystemWatcher> watcher;
    // The counts apart still handed out: each holds its file's shared lock while it counts.
    std::vector<std::weak_ptr<SqliteCountApart>> counts;
    qint64 countApartFromBytes = 0;

    QString pathOf(const QString &tableName) const
    {
        return QDir(directory).filePath(tableName + QStringLiteral(".db"));
    }

    void run(SqliteStatement &st)
    {
        while (st.step()) {
        }
        st.reset();
    }

    Schema *find(const QString &tableName)
    {
        for (Schema &s : schemas)
            if (s.tableName == tableName || s.tableName.compare(tableName, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }

    void exec(const QString &sql)
    {
        if (waits.observing())
            throw SilentAbort();
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        waits.ended();
        if (rc != SQLITE_OK) {
            const QString message = SqliteStatement::failureOf(db, error);
            sqlite3_free(error);
            throw StoreError(message);
        }
    }

    // The file's change counter (see ChangeCounter), read without a lock: a value read while
    // another connection commits is either the old one (our check then comes before that commit)
    // or not the one we compare with.
    std::optional<quint32> changeCounter(Schema &s) const
    {
        if (!s.file)
            s.file = ChangeCounter::fileOf(db, s.schema.toUtf8().constData());
        return ChangeCounter::read(s.file);
    }

    void poll(Schema &s)
    {
        // PRAGMA data_version takes and drops a shared lock on the file, several system calls;
        // grids ask before every cell they show. While the change counter stands where it stood
        // before the last poll, no connection can have committed to the file since.
        const std::optional<quint32> counter = changeCounter(s);
        if (counter && s.counterAtPoll == counter && s.dataVersion >= 0)
            return;
        s.counterAtPoll = counter;
        if (!s.versionQuery)
            s.versionQuery = std::make_unique<SqliteStatement>(
                db, waits, QStringLiteral("PRAGMA %1.data_version").arg(TableColumns::quoted(s.schema)));
        qint64 version = s.dataVersion;
        if (s.versionQuery->step())
            version = s.versionQuery->columnInt(0);
        s.versionQuery->reset();
        if (s.dataVersion >= 0 && version != s.dataVersion)
            ++s.changes;
        s.dataVersion = version;
    }

    RowLock *hold()
    {
        if (!folderHoldTried) {
            folderHoldTried = true;
            const QDir dir(directory);
            auto lock = std::make_unique<RowLock>();
            try {
                lock->open(dir.filePath(QStringLiteral("tbpersediaan.lck")),
                           dir.filePath(QStringLiteral("tbpersediaan.db")));
                folderHold = std::move(lock);
            } catch (const StoreError &) {
            }
        }
        return folderHold.get();
    }

    SqliteStatement &scopeStatement(int depth, ScopeStep step)
    {
        if (int(scopeStatements.size()) < depth)
            scopeStatements.resize(size_t(depth));
        std::unique_ptr<SqliteStatement> &st = scopeStatements[size_t(depth - 1)][size_t(step)];
        if (!st) {
            static const char *const outer[] = {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK", nullptr};
            static const char *const inner[] = {"SAVEPOINT s%1", "RELEASE s%1", "ROLLBACK TO s%1", "RELEASE s%1"};
            const QString sql =
                depth == 1 ? QString::fromLatin1(outer[int(step)]) : QString::fromLatin1(inner[int(step)]).arg(depth);
            st = std::make_unique<SqliteStatement>(db, waits, sql);
        }
        return *st;
    }

    // The write transaction, once no backup is copying the folder. A backup shares the hold
    // for as long as its copy takes: the writer lets go of the files' write lock and waits for
    // it to finish, without a bound (the copy ends, or the kernel frees a dead backup's hold),
    // since waiting with the write lock held would make every other writer give up.
    void beginWriting()
    {
        // A count apart of a file we write would keep the commit waiting as for another copy.
        for (const std::weak_ptr<SqliteCountApart> &c : counts)
            if (const auto count = c.lock())
                count->waitUntilDone();
        std::erase_if(counts, [](const std::weak_ptr<SqliteCountApart> &c) { return c.expired(); });
        RowLock *folder = hold();
        for (;;) {
            run(scopeStatement(1, ScopeStep::Open));
            if (!folder || folder->tryHoldForWriting())
                return;
            run(scopeStatement(1, ScopeStep::Rollback));
            for (int pause = 0; folder->holdByOthers(); ++pause) {
                if (pause % 10 == 0)
                    waits.waitingFor(OthersWait::forBackup());
                QThread::msleep(5);
            }
            waits.ended();
        }
    }

    void closeIfUnused()
    {
        for (const Schema &s : schemas)
            if (s.refs > 0)
                return;
        closeConnection();
    }

    void closeConnection()
    {
        schemas.clear(); // finalizes the prepared statements before the connection closes
        scopeStatements.clear();
        beginRead.reset();
        endRead.reset();
        // Every data set finalizes its statements as it closes; a query still open once its
        // tables have closed would keep the connection busy, so as a last resort the connection
        // is left to close itself with that query's last statement instead of staying open.
        if (sqlite3_close(db) == SQLITE_BUSY)
            sqlite3_close_v2(db);
        db = nullptr;
    }
};

SqliteConnection::SqliteConnection(QString directory, int othersWaitMs, qint64 countApartFromBytes)
    : d(std::make_unique<Impl>())
{
    d->directory = std::move(directory);
    d->waits = SqliteWaits(othersWaitMs);
    d->countApartFromBytes = countApartFromBytes;
}

SqliteConnection::~SqliteConnection()
{
    if (d->db)
        d->closeConnection();
}

bool SqliteConnection::isOpen() const
{
    return d->db != nullptr;
}

QString SqliteConnection::placeOf(const QString &tableName) const
{
    return QDir::toNativeSeparators(QDir(d->directory).filePath(TableFiles::fileName(tableName)));
}

QString SqliteConnection::holderOf(const QString &tableName) const
{
    return TableFiles::fileName(tableName);
}

QString SqliteConnection::nameOf(const QString &tableName) const
{
    return holderOf(tableName); // the file holds the one table
}

QString SqliteConnection::tableNoun() const
{
    return QStringLiteral("Table file");
}

EngineConnection::Attached SqliteConnection::attach(const QString &tableName)
{
    if (Impl::Schema *s = d->find(tableName)) {
        if (s->refs > 0 || s->schema == QLatin1String("main")) {
            if (s->refs++ == 0 && d->watcher)
                d->watcher->addPath(d->pathOf(tableName));
            return {s->schema, s->writable};
        }
    }
    const QString path = d->pathOf(tableName);
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw StoreError(QStringLiteral("Table '%1' does not exist.").arg(shown));
    if (!info.isFile())
        throw StoreError(QStringLiteral("Table '%1' is not a file.").arg(shown));
    bool wal = false;
    if (const QString fault = headerFault(path, wal); !fault.isEmpty())
        throw StoreError(QStringLiteral("Cannot open table '%1':\n%2").arg(shown, fault));

    const bool writable = FileAccess::canWrite(path);
    const QString uri = uriOf(path, writable);
    const bool first = d->db == nullptr;
    const QString schema = first ? QStringLiteral("main") : tableName;
    if (first) {
        keepHeapTop();
        sqlite3 *db = nullptr;
        // One thread only uses the connection: SQLite need not take its mutex on every call,
        // which a Save makes a hundred of for each row.
        const int rc = sqlite3_open_v2(uri.toUtf8().constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            sqlite3_close(db);
            throw StoreError(QStringLiteral("Cannot open table '%1':\n%2").arg(shown, message));
        }
        d->db = db;
        d->waits.install(db);
        d->waits.waitOutBackups([this] {
            const RowLock *folder = d->hold();
            return folder && !TableFiles::BackupHold::heldHere() && folder->backupByOthers();
        });
        sqlite3_extended_result_codes(db, 0);
    } else {
        SqliteStatement attachIt(d->db, d->waits,
                                 QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(TableColumns::quoted(schema)));
        attachIt.bind(1, uri);
        try {
            d->run(attachIt);
        } catch (const StoreError &e) {
            throw StoreError(QStringLiteral("Cannot open table '%1':\n%2").arg(shown, e.message()));
        }
    }
    // Reading the schema makes SQLite look at the whole header now rather than at first use.
    try {
        d->exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(TableColumns::quoted(schema)));
        // A connection keeps a file in rollback mode unless its header asks for the log.
        if (writable && wal)
            d->exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(TableColumns::quoted(schema)));
    } catch (const StoreError &e) {
        if (first) {
            sqlite3_close(d->db);
            d->db = nullptr;
        } else {
            d->exec(QStringLiteral("DETACH DATABASE %1").arg(TableColumns::quoted(schema)));
        }
        throw StoreError(QStringLiteral("Cannot open table '%1':\n%2").arg(shown, e.message()));
    }
    if (Impl::Schema *old = d->find(tableName); old && old->schema == schema) {
        old->refs = 1;
        old->writable = writable;
        old->file = nullptr;
        old->counterAtPoll.reset();
    } else {
        Impl::Schema s;
        s.tableName = tableName;
        s.schema = schema;
        s.writable = writable;
        s.refs = 1;
        d->schemas.push_back(std::move(s));
    }
    d->poll(*d->find(tableName));
    if (d->watcher)
        d->watcher->addPath(path);
    return {schema, writable};
}

void SqliteConnection::detach(const QString &tableName)
{
    Impl::Schema *s = d->find(tableName);
    if (!s || s->refs == 0)
        return;
    if (--s->refs > 0)
        return;
    if (d->watcher)
        d->watcher->removePath(d->pathOf(s->tableName));
    if (s->schema != QLatin1String("main")) {
        s->versionQuery.reset();
        const QString schema = s->schema;
        d->schemas.erase(d->schemas.begin() + (s - d->schemas.data()));
        try {
            d->exec(QStringLiteral("DETACH DATABASE %1").arg(TableColumns::quoted(schema)));
        } catch (const StoreError &) {
            // Detaching fails only inside an open transaction; the file goes with the connection.
        }
    }
    d->closeIfUnused();
}

QString SqliteConnection::schemaOf(const QString &tableName) const
{
    if (Impl::Schema *s = d->find(tableName); s && s->refs > 0)
        return s->schema;
    return {};
}

// One statement for the name, the columns and the triggers: opening five tables ran a dozen
// such reads, each prepared and each taking the file's lock on its own.
std::optional<TableColumns::TableShape> SqliteConnection::describe(const QString &schema, const QString &tableName)
{
    SqliteStatement st(d->db, d->waits,
                       QStringLiteral("SELECT m.name, p.name, p.type, EXISTS (SELECT 1 FROM %1.sqlite_master "
                                      "WHERE type = 'trigger' AND tbl_name = m.name COLLATE NOCASE), "
                                      "p.\"notnull\" AND p.dflt_value IS NULL "
                                      "FROM %1.sqlite_master AS m, pragma_table_info(m.name, ?2) AS p "
                                      "WHERE m.type = 'table' AND m.name = ?1 COLLATE NOCASE ORDER BY p.cid")
                           .arg(TableColumns::quoted(schema)));
    st.bind(1, tableName);
    st.bind(2, schema);
    std::optional<TableColumns::TableShape> shape;
    while (st.step()) {
        if (!shape)
            shape = TableColumns::TableShape{st.column(0).toString(), {}, st.columnInt(3) != 0};
        shape->columns.push_back({st.column(1).toString(), st.column(2).toString(), st.columnInt(4) != 0});
    }
    st.reset();
    return shape;
}

bool SqliteConnection::hasUniqueIndex(const QString &schema, const QString &table, const QString &column)
{
    SqliteStatement st(d->db, d->waits,
                       QStringLiteral("SELECT 1 FROM pragma_index_list(?1, ?2) AS i WHERE i.\"unique\" "
                                      "AND (SELECT count(*) FROM pragma_index_info(i.name, ?2)) = 1 "
                                      "AND (SELECT name FROM pragma_index_info(i.name, ?2)) = ?3 COLLATE NOCASE"));
    st.bind(1, table);
    st.bind(2, schema);
    st.bind(3, column);
    const bool found = st.step();
    st.reset();
    return found;
}

std::unique_ptr<EngineStatement> SqliteConnection::prepare(const QString &sql)
{
    if (!d->db)
        throw StoreError(QStringLiteral("No table is open."));
    return std::make_unique<SqliteStatement>(d->db, d->waits, sql);
}

void SqliteConnection::exec(const QString &sql)
{
    if (!d->db)
        throw StoreError(QStringLiteral("No table is open."));
    d->exec(sql);
}

qint64 SqliteConnection::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(d->db);
}

qint64 SqliteConnection::changes() const
{
    return sqlite3_changes(d->db);
}

void SqliteConnection::scopeStep(int depth, ScopeStep step)
{
    if (!d->db)
        throw StoreError(QStringLiteral("No table is open."));
    if (depth == 1 && step == ScopeStep::Open) {
        d->beginWriting();
        return;
    }
    if (depth == 1 && step == ScopeStep::Release)
        return;
    d->run(d->scopeStatement(depth, step));
    // A failed commit leaves the transaction open for the rollback that follows.
    if (depth == 1 && d->folderHold && sqlite3_get_autocommit(d->db))
        d->folderHold->releaseHold();
}

bool SqliteConnection::transactionHolds() const
{
    return d->db && !sqlite3_get_autocommit(d->db);
}

QStringList SqliteConnection::writeAccessLacks()
{
    QStringList lacks;
    for (const Impl::Schema &s : d->schemas) {
        if (s.refs == 0)
            continue;
        const QString file = TableFiles::fileName(s.tableName);
        const QString path = d->pathOf(s.tableName);
        if (!s.writable) {
            const bool fileWritable = FileAccess::canWriteFile(path);
            lacks << QStringLiteral(
                         "%1 can only be read by this user (%2): it opens read-only, and Saves and edits of it fail")
                         .arg(file, fileWritable
                                        ? QStringLiteral(
                                              "the folder does not let this user make the journal %1-journal there")
                                              .arg(file)
                                        : QStringLiteral("the file does not let this user write it"));
            continue;
        }
        // Writing the header page makes SQLite open the file's journal, as a Save's first write
        // does; the rollback then leaves the file as it was.
        const QString schema = TableColumns::quoted(s.schema);
        try {
            SqliteStatement version(d->db, d->waits, QStringLiteral("PRAGMA %1.user_version").arg(schema));
            const qint64 value = version.step() ? version.columnInt(0) : 0;
            version.reset();
            d->exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(schema).arg(value));
        } catch (const StoreError &e) {
            lacks << QStringLiteral(
                         "a Save's first write to %1 fails with \"%2\": SQLite makes %1-journal beside it, which this "
                         "user "
                         "must be able to create, write and remove (a folder this user may write, and no link or other "
                         "file in that name)")
                         .arg(file, e.message());
        }
    }
    return lacks;
}

bool SqliteConnection::beginRead()
{
    if (!d->db || !sqlite3_get_autocommit(d->db))
        return false;
    try {
        if (!d->beginRead)
            d->beginRead = std::make_unique<SqliteStatement>(d->db, d->waits, QStringLiteral("BEGIN DEFERRED"));
        d->run(*d->beginRead);
        return true;
    } catch (const StoreError &) {
        return false; // without it every read simply takes its own lock
    }
}

void SqliteConnection::endRead()
{
    if (!d->db || sqlite3_get_autocommit(d->db))
        return;
    try {
        if (!d->endRead)
            d->endRead = std::make_unique<SqliteStatement>(d->db, d->waits, QStringLiteral("COMMIT"));
        d->run(*d->endRead);
    } catch (const StoreError &) {
        // Nothing was written; dropping the transaction frees the locks just as well.
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

quint64 SqliteConnection::changesByOthers(const QString &tableName)
{
    Impl::Schema *s = d->find(tableName);
    if (!s || s->refs == 0)
        return s ? s->changes : 0;
    d->poll(*s);
    return s->changes;
}

void SqliteConnection::observeWaits(std::function<void(const QString &)> observer)
{
    d->waits.observe(std::move(observer));
}

void SqliteConnection::watchChanges(std::function<void()> arrived)
{
    d->watcher = std::make_unique<QFileSystemWatcher>();
    QObject::connect(d->watcher.get(), &QFileSystemWatcher::fileChanged, d->watcher.get(),
                     [arrived = std::move(arrived)](const QString &) { arrived(); });
    for (const Impl::Schema &s : d->schemas)
        if (s.refs > 0)
            d->watcher->addPath(d->pathOf(s.tableName));
}

std::unique_ptr<EngineRowLocks> SqliteConnection::rowLocks(const QString &tableName)
{
    auto lock = std::make_unique<RowLock>();
    const QDir dir(d->directory);
    lock->open(dir.filePath(tableName + QStringLiteral(".lck")), dir.filePath(tableName + QStringLiteral(".db")));
    return lock;
}

std::unique_ptr<EngineCountApart> SqliteConnection::countApart(const QString &tableName, std::function<void()> finished)
{
    Impl::Schema *s = d->find(tableName);
    const QString path = d->pathOf(tableName);
    const std::optional<quint32> counter = s && s->refs > 0 ? d->changeCounter(*s) : std::nullopt;
    if (!counter || QFileInfo(path).size() < d->countApartFromBytes)
        return nullptr;
    // The table is the file's own, named as the file is (names are matched regardless of case).
    auto count = std::make_shared<SqliteCountApart>(uriOf(path, false), tableName, *counter, std::move(finished));
    d->counts.push_back(count);
    return std::make_unique<HandedCount>(std::move(count));
}

const LocalSql::Dialect &SqliteConnection::localSqlDialect() const
{
    static const SqliteDialect dialect;
    return dialect;
}
