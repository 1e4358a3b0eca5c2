// The five table files made fresh and empty in a directory: the CREATE TABLE text in SQLite's
// declared types, and a file never made through a name already taken.
#include "TableFiles.h"

#include "LinkRefusal.h"
#include "NewFile.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableColumns.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace TableFiles {

using StoreSchema::Field;
using StoreSchema::fields;
using StoreSchema::isEntryTable;
using StoreSchema::postingMarkColumn;
using StoreSchema::tableNames;

namespace {

QString declaredType(const Field &field)
{
    switch (field.kind) {
    case FieldKind::String:
        return QStringLiteral("VARCHAR(%1)").arg(field.size);
    case FieldKind::Float:
        return QStringLiteral("DOUBLE");
    case FieldKind::Date:
        return QStringLiteral("DATE");
    }
    return QString();
}

void execOrThrow(sqlite3 *db, const QString &sql, const QString &path)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw StoreError(QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(path), message));
    }
}

[[noreturn]] void alreadyExists(const QString &path)
{
    if (NewFile::isLink(path))
        throw StoreError(linkRefusal(path));
    throw StoreError(QStringLiteral("Table file already exists: %1").arg(QDir::toNativeSeparators(path)));
}

void createFile(const QString &path, const QString &tableName)
{
    const QString opened = makeEmptyFile(path);
    const QByteArray name = openName(opened);
    sqlite3 *db = nullptr;
    try {
        const int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK)
            throw StoreError(QStringLiteral("Cannot create %1: %2")
                                 .arg(QDir::toNativeSeparators(path),
                                      QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
        // One transaction over several files is only atomic in rollback-journal mode.
        execOrThrow(db, QStringLiteral("PRAGMA journal_mode=DELETE"), path);
        execOrThrow(db, createStatement(tableName), path);
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(opened);
        throw;
    }
    sqlite3_close(db);
}

} // namespace

QString fileName(const QString &tableName)
{
    return tableName + QStringLiteral(".db");
}

QByteArray openName(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

QString createStatement(const QString &tableName)
{
    QStringList columns;
    for (const Field &field : fields(tableName)) {
        QString column = TableColumns::quoted(field.name) + u' ' + declaredType(field);
        if (tableName == u"tbpersediaan" && field.name == u"Kode Barang")
            column += QStringLiteral(" NOT NULL PRIMARY KEY");
        columns << column;
    }
    if (isEntryTable(tableName))
        columns << TableColumns::quoted(postingMarkColumn()) + QStringLiteral(" INTEGER");
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(TableColumns::quoted(tableName), columns.join(QStringLiteral(", ")));
}

// Makes the empty file itself, so that no existing file and no link's target is ever created
// or written. SQLite then takes the empty file for an empty database, and opens it by the
// returned path without following a link.
QString makeEmptyFile(const QString &path, const QString &model)
{
    const QString opened = NewFile::withFoldersResolved(path);
    if (opened.isEmpty())
        throw StoreError(QStringLiteral("Cannot create %1: its folder has no exact name in this locale's encoding")
                             .arg(QDir::toNativeSeparators(path)));
    QString reason;
    switch (NewFile::createEmpty(opened, reason, model)) {
    case NewFile::Outcome::Made:
        break;
    case NewFile::Outcome::NameTaken:
        alreadyExists(path);
    case NewFile::Outcome::Failed:
        throw StoreError(QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    return opened;
}

void refuseExisting(const QString &directory)
{
    const QDir dir(directory);
    for (const QString &table : tableNames())
        if (const QString path = dir.filePath(fileName(table)); NewFile::nameTaken(path))
            alreadyExists(path);
}

void createAll(const QString &directory)
{
    QDir dir(directory);
    // Refuse before writing anything, so a half-made set never sits beside existing data.
    if (const QString refused = NewFile::nameRefusal(directory); !refused.isEmpty())
        throw StoreError(QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(directory), refused));
    refuseExisting(directory);
    if (!dir.exists() && !QDir().mkpath(directory))
        throw StoreError(QStringLiteral("Cannot create directory: %1").arg(QDir::toNativeSeparators(directory)));
    QStringList made;
    try {
        for (const QString &table : tableNames()) {
            const QString path = dir.filePath(fileName(table));
            createFile(path, table); // removes its own file when it fails
            made << path;
        }
    } catch (...) {
        for (const QString &path : made)
            QFile::remove(path);
        throw;
    }
}

} // namespace TableFiles
