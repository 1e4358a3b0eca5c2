// inventory-cli backup DIR DEST: a consistent copy of the five tables while the program may be
// running. All five files are read under one read transaction, so a Save that commits to
// several files is in the copy entirely or not at all, and each is copied with SQLite's online
// backup, which copies pages as SQLite sees them rather than a file caught mid-write.
#include "CommandLine.h"
#include "Commands.h"
#include "Engine.h"
#include "SqlStatement.h"
#include "StoreError.h"
#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {

// One table file copied from `schema` of the source connection into a new file at `path`.
void copyTable(sqlite3 *source, const QString &schema, const QString &path)
{
    sqlite3 *target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
    if (rc != SQLITE_OK)
        throw StoreError(QStringLiteral("Cannot copy %1:\n%2").arg(QDir::toNativeSeparators(path), message));
}

void backUp(const QString &directory, const QString &destination)
{
    if (!QDir().mkpath(destination))
        throw StoreError(QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(destination)));
    const QDir target(destination);
    for (const QString &table : TableFiles::tableNames()) {
        if (QFile::exists(target.filePath(TableFiles::fileName(table))))
            throw StoreError(QStringLiteral("Table file already exists: %1")
                                 .arg(QDir::toNativeSeparators(target.filePath(TableFiles::fileName(table)))));
    }
    Engine engine(directory);
    QStringList schemas;
    for (const QString &table : TableFiles::tableNames())
        schemas << engine.attach(table).schema;

    // The read transaction holds each file's shared lock from the first read of it to the end:
    // touching every file first pins all five at one moment.
    Engine::ReadScope scope(engine);
    for (const QString &schema : schemas)
        SqlStatement(engine.handle(), QStringLiteral("SELECT count(*) FROM %1.sqlite_schema")
                                          .arg(TableFiles::quotedName(schema)))
            .step();
    QStringList made;
    try {
        for (qsizetype i = 0; i < schemas.size(); ++i) {
            const QString path = target.filePath(TableFiles::fileName(TableFiles::tableNames().at(i)));
            made << path;
            copyTable(engine.handle(), schemas.at(i), path);
        }
    } catch (const StoreError &) {
        for (const QString &path : made)
            QFile::remove(path);
        throw;
    }
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    int exitCode = CommandLine::Success;
    if (!CommandLine::parse(parser, backupSubcommand, arguments, 2, exitCode))
        return exitCode;
    const QString destination = parser.positionalArguments().at(1);
    try {
        backUp(parser.positionalArguments().at(0), destination);
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    CommandLine::report(QStringLiteral("copied the five tables to %1").arg(destination));
    return CommandLine::Success;
}

} // namespace

const Subcommand backupSubcommand = {
    "backup", "backup DIR DEST", run, false,
    "Copy the five tables of DIR into the folder DEST consistently, also while the program runs."};
