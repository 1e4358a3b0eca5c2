// The one SQLite connection over the table files of a directory. Files are opened through
// URIs so that a missing file is never created, and a file that is no sound database is
// refused before anything could write to it.
#include "Engine.h"

#include "SqlStatement.h"
#include "TableFiles.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtEndian>
#include <array>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {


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

bool canWrite(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    // The journal is created beside the file, so the directory must be writable too.
    return ::access(file.constData(), W_OK) == 0 && ::access(dir.constData(), W_OK) == 0;
}

} // namespace

struct Engine::Impl {
    struct Schema {
        QString tableName;
        QString schema;
        bool writable = false;
        int refs = 0;
        qint64 dataVersion = -1;
        quint64 changes = 0;
        std::unique_ptr<SqlStatement> versionQuery;
        std::optional<quint32> counterAtPoll; // the file's change counter read before the last poll
        sqlite3_file *file = nullptr;         // SQLite's own handle of the file, for that counter
    };

    QString directory;
    sqlite3 *db = nullptr;
    std::vector<Schema> schemas;
    int depth = 0;
    quint64 rollbacks = 0;
    quint64 reportedTotal = 0;
    std::vector<std::pair<const void *, std::function<void()>>> endActions;

    // The statements that open, commit and roll back a write scope, prepared once per depth:
    // a Save opens several scopes per row, and parsing their text each time cost more than
    // the row's own writes.
    enum ScopeStep { Open, Commit, Rollback, Release };
    std::vector<std::array<std::unique_ptr<SqlStatement>, 4>> scopeStatements;
    std::unique_ptr<SqlStatement> beginRead, endRead;

    void runScopeStep(int depth, ScopeStep step)
    {
        if (int(scopeStatements.size()) < depth)
            scopeStatements.resize(size_t(depth));
        std::unique_ptr<SqlStatement> &st = scopeStatements[size_t(depth - 1)][step];
        if (!st) {
            static const char *const outer[] = {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK", nullptr};
            static const char *const inner[] = {"SAVEPOINT s%1", "RELEASE s%1", "ROLLBACK TO s%1", "RELEASE s%1"};
            const QString sql = depth == 1 ? QString::fromLatin1(outer[step]) : QString::fromLatin1(inner[step]).arg(depth);
            st = std::make_unique<SqlStatement>(db, sql);
        }
        st->run();
    }

    Schema *find(const QString &tableName)
    {
        for (Schema &s : schemas)
            if (s.tableName.compare(tableName, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }
    Schema *findSchema(const QString &schema)
    {
        for (Schema &s : schemas)
            if (s.schema.compare(schema, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }

    [[noreturn]] void fail() const { throw StoreError(QString::fromUtf8(sqlite3_errmsg(db))); }

    void exec(const QString &sql) const
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
            sqlite3_free(error);
            throw StoreError(message);
        }
    }

    // The file change counter in the header, which SQLite raises whenever a connection unlocks
    // the file after changing it, documented as the way for readers to notice changes; nullopt
    // in WAL mode, where it is not kept up. Read without a lock: a value read while another
    // connection commits is either the old one (our check then comes before that commit) or
    // not the one we compare with.
    std::optional<quint32> changeCounter(Schema &s) const
    {
        if (!s.file && (sqlite3_file_control(db, s.schema.toUtf8().constData(), SQLITE_FCNTL_FILE_POINTER, &s.file) != SQLITE_OK
                        || !s.file || !s.file->pMethods)) {
            s.file = nullptr;
            return std::nullopt;
        }
        uchar header[10]; // bytes 18 to 27
        if (s.file->pMethods->xRead(s.file, header, sizeof header, 18) != SQLITE_OK || header[0] == 2 || header[1] == 2)
            return std::nullopt;
        return qFromBigEndian<quint32>(header + 6);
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
            s.versionQuery = std::make_unique<SqlStatement>(db, QStringLiteral("PRAGMA %1.data_version").arg(TableFiles::quotedName(s.schema)));
        qint64 version = s.dataVersion;
        if (s.versionQuery->step())
            version = s.versionQuery->columnInt(0);
        s.versionQuery->reset();
        if (s.dataVersion >= 0 && version != s.dataVersion)
            ++s.changes;
        s.dataVersion = version;
    }

    void runEndActions()
    {
        auto actions = std::move(endActions);
        endActions.clear();
        for (auto &a : actions)
            a.second();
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

Engine::Engine(QString directory) : d(std::make_unique<Impl>())
{
    d->directory = std::move(directory);
}

Engine::~Engine()
{
    if (d->db)
        d->closeConnection();
}

const QString &Engine::directory() const
{
    return d->directory;
}

sqlite3 *Engine::handle() const
{
    return d->db;
}

Engine::Attached Engine::attach(const QString &tableName)
{
    if (Impl::Schema *s = d->find(tableName)) {
        if (s->refs > 0 || s->schema == QLatin1String("main")) {
            ++s->refs;
            return {s->schema, s->writable};
        }
    }
    const QString path = QDir(d->directory).filePath(tableName + QStringLiteral(".db"));
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw StoreError(QStringLiteral("Table '%1' does not exist.").arg(shown));
    if (!info.isFile())
        throw StoreError(QStringLiteral("Table '%1' is not a file.").arg(shown));
    bool wal = false;
    if (const QString fault = headerFault(path, wal); !fault.isEmpty())
        throw StoreError(QStringLiteral("Cannot open table '%1':\n%2").arg(shown, fault));

    const bool writable = canWrite(path);
    const QString uri = uriOf(path, writable);
    const bool first = d->db == nullptr;
    const QString schema = first ? QStringLiteral("main") : tableName;
    if (first) {
        sqlite3 *db = nullptr;
        const int rc = sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            sqlite3_close(db);
            throw StoreError(QStringLiteral("Cannot open table '%1':\n%2").arg(shown, message));
        }
        d->db = db;
        sqlite3_busy_timeout(db, 5000);
        sqlite3_extended_result_codes(db, 0);
    } else {
        SqlStatement attachIt(d->db, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(TableFiles::quotedName(schema)));
        attachIt.bind(1, uri);
        try {
            attachIt.run();
        } catch (const StoreError &e) {
            throw StoreError(QStringLiteral("Cannot open table '%1':\n%2").arg(shown, e.message()));
        }
    }
    // Reading the schema makes SQLite look at the whole header now rather than at first use.
    try {
        d->exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(TableFiles::quotedName(schema)));
        // A connection keeps a file in rollback mode unless its header asks for the log.
        if (writable && wal)
            d->exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(TableFiles::quotedName(schema)));
    } catch (const StoreError &e) {
        if (first) {
            sqlite3_close(d->db);
            d->db = nullptr;
        } else {
            d->exec(QStringLiteral("DETACH DATABASE %1").arg(TableFiles::quotedName(schema)));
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
    return {schema, writable};
}

void Engine::detach(const QString &tableName)
{
    Impl::Schema *s = d->find(tableName);
    if (!s || s->refs == 0)
        return;
    if (--s->refs > 0)
        return;
    if (s->schema != QLatin1String("main")) {
        s->versionQuery.reset();
        const QString schema = s->schema;
        d->schemas.erase(d->schemas.begin() + (s - d->schemas.data()));
        try {
            d->exec(QStringLiteral("DETACH DATABASE %1").arg(TableFiles::quotedName(schema)));
        } catch (const StoreError &) {
            // Detaching fails only inside an open transaction; the file goes with the connection.
        }
    }
    d->closeIfUnused();
}

QString Engine::schemaOf(const QString &tableName) const
{
    if (Impl::Schema *s = d->find(tableName); s && s->refs > 0)
        return s->schema;
    return {};
}

void Engine::exec(const QString &sql)
{
    if (!d->db)
        throw StoreError(QStringLiteral("No table is open."));
    d->exec(sql);
}

bool Engine::changedByOthers()
{
    quint64 total = 0;
    for (Impl::Schema &s : d->schemas) {
        if (s.refs > 0)
            d->poll(s);
        total += s.changes;
    }
    const bool changed = total != d->reportedTotal;
    d->reportedTotal = total;
    return changed;
}

quint64 Engine::changeCount(const QString &schema)
{
    Impl::Schema *s = d->findSchema(schema);
    if (!s)
        return d->rollbacks;
    d->poll(*s);
    return s->changes + d->rollbacks;
}

bool Engine::inTransaction() const
{
    return d->depth > 0;
}

void Engine::whenWritesEnd(const void *owner, std::function<void()> action)
{
    if (d->depth == 0)
        action();
    else
        d->endActions.emplace_back(owner, std::move(action));
}

void Engine::forgetOwner(const void *owner)
{
    std::erase_if(d->endActions, [owner](const auto &a) { return a.first == owner; });
}

Engine::Transaction::Transaction(Engine &engine) : m_engine(engine), m_depth(engine.d->depth + 1)
{
    if (!engine.d->db)
        throw StoreError(QStringLiteral("No table is open."));
    engine.d->runScopeStep(m_depth, Impl::Open);
    engine.d->depth = m_depth;
}

Engine::Transaction::~Transaction()
{
    if (m_done)
        return;
    Impl &d = *m_engine.d;
    try {
        d.runScopeStep(m_depth, Impl::Rollback);
        if (m_depth > 1)
            d.runScopeStep(m_depth, Impl::Release);
    } catch (const StoreError &) {
        // SQLite may already have rolled the transaction back on its own (e.g. after I/O errors).
    }
    ++d.rollbacks;
    d.depth = m_depth - 1;
    if (d.depth == 0)
        d.runEndActions();
}

Engine::ReadScope::ReadScope(Engine &engine)
{
    Impl &d = *engine.d;
    if (!d.db || d.depth > 0 || !sqlite3_get_autocommit(d.db))
        return;
    try {
        if (!d.beginRead)
            d.beginRead = std::make_unique<SqlStatement>(d.db, QStringLiteral("BEGIN DEFERRED"));
        d.beginRead->run();
        m_engine = &engine;
    } catch (const StoreError &) {
        // Without it every read simply takes its own lock.
    }
}

void Engine::ReadScope::end()
{
    if (!m_engine)
        return;
    Impl &d = *m_engine->d;
    m_engine = nullptr;
    if (sqlite3_get_autocommit(d.db))
        return;
    try {
        if (!d.endRead)
            d.endRead = std::make_unique<SqlStatement>(d.db, QStringLiteral("COMMIT"));
        d.endRead->run();
    } catch (const StoreError &) {
        // Nothing was written; dropping the transaction frees the locks just as well.
        sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Engine::Transaction::commit()
{
    if (m_done)
        return;
    Impl &d = *m_engine.d;
    if (d.depth != m_depth)
        throw StoreError(QStringLiteral("A write scope was committed while a scope inside it was still open."));
    d.runScopeStep(m_depth, Impl::Commit);
    m_done = true;
    d.depth = m_depth - 1;
    if (d.depth == 0)
        d.runEndActions();
}
