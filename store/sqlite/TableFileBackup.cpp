// Each file is copied with SQLite's online backup, which copies pages as SQLite sees them rather
// than a file caught mid-write.
#include "TableFileBackup.h"

#include "RowLock.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableColumns.h"
#include "TableFiles.h"
#include "NewFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <sqlite3.h>

namespace TableFiles {

namespace {

std::atomic<int> holdsHere{0}; // the BackupHolds of this process that hold

// One table file copied from `schema` of the source connection into a new file at `path`,
// which takes the bits and group of the source file `model`; the new file goes again when
// the copy fails.
void copyTable(sqlite3 *source, const QString &schema, const QString &path, const QString &model)
{
    const QString opened = makeEmptyFile(path, model);
    sqlite3 *target = nullptr;
    int rc =
        sqlite3_open_v2(openName(opened).constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, schema.toUtf8().constData());
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    const QString message = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        QFile::remove(opened);
        throw StoreError(QStringLiteral("Cannot copy %1:\n%2").arg(QDir::toNativeSeparators(path), message));
    }
}

// Runs `sql` on `db`, raising SQLite's message.
void exec(sqlite3 *db, const QString &sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
}

QString readOnlyUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=ro");
}

} // namespace

// One moment for five files: SQLite's stepped online backup would let writers in between its
// steps, but it restarts a file on every change to it and cannot tie five files to one commit,
// so under a steady stream of Saves a large folder would never finish, or would pair one Save's
// stock with another's history. A read transaction over the five attached files does give one
// moment; the program's writers stand aside for its length instead (RowLock's hold): they and
// the backup never hold the files' locks at once, and each waits for the other without a
// bound, so a slow copy never makes a Save fail nor a long Save a copy. Writers that are no
// copy of the program (another tool) still meet the busy timeout.
BackupHold::BackupHold(const QString &directory) : m_lock(std::make_unique<RowLock>())
{
    const QDir source(directory);
    const QString stock = StoreSchema::tableNames().at(0);
    // A user who may not write the side file copies without the hold, as before it.
    if (!m_lock->openForBackup(source.filePath(stock + QStringLiteral(".lck")), source.filePath(fileName(stock))))
        return;
    while (!m_lock->tryHoldForBackup())
        QThread::msleep(5);
    m_held = true;
    ++holdsHere;
}

BackupHold::~BackupHold()
{
    if (m_held)
        --holdsHere;
}

bool BackupHold::heldHere()
{
    return holdsHere > 0;
}

void backUp(const QString &directory, const QString &destination)
{
    // The copy is for those who may read the source: no wider a folder, no wider files.
    if (QString reason; !NewFile::makeFolders(destination, directory, reason))
        throw StoreError(QStringLiteral("Cannot create directory: %1").arg(QDir::toNativeSeparators(destination)));
    refuseExisting(destination);
    const QDir source(directory), target(destination);
    const QStringList tables = StoreSchema::tableNames();

    sqlite3 *db = nullptr;
    const auto closeDb = qScopeGuard([&] { sqlite3_close(db); });
    if (sqlite3_open_v2(readOnlyUri(source.filePath(fileName(tables.at(0)))).toUtf8().constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
        != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_busy_timeout(db, 5000);
    QStringList schemas{QStringLiteral("main")};
    for (qsizetype i = 1; i < tables.size(); ++i) {
        exec(db, QStringLiteral("ATTACH DATABASE '%1' AS %2")
                     .arg(readOnlyUri(source.filePath(fileName(tables.at(i)))).replace(u'\'', QStringLiteral("''")),
                          TableColumns::quoted(tables.at(i))));
        schemas << tables.at(i);
    }

    // The read transaction holds each file's shared lock from the first read of it to the end:
    // touching every file first pins all five at one moment.
    exec(db, QStringLiteral("BEGIN"));
    for (const QString &schema : schemas)
        exec(db, QStringLiteral("SELECT count(*) FROM %1.sqlite_schema").arg(TableColumns::quoted(schema)));
    QStringList made;
    try {
        for (qsizetype i = 0; i < schemas.size(); ++i) {
            const QString path = target.filePath(fileName(tables.at(i)));
            copyTable(db, schemas.at(i), path, source.filePath(fileName(tables.at(i))));
            made << path;
        }
    } catch (const StoreError &) {
        for (const QString &path : made)
            QFile::remove(path);
        throw;
    }
    exec(db, QStringLiteral("COMMIT"));
}

} // namespace TableFiles
