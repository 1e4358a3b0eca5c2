// The five table files: their names, their declared fields and the CREATE TABLE text that
// makes a fresh, empty set of them in a directory.
#include "TableFiles.h"

#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TableFiles {

namespace {

std::vector<Field> stockFields()
{
    return {{QStringLiteral("Kode Barang"), FieldKind::String, 5},
            {QStringLiteral("Nama Barang"), FieldKind::String, 20},
            {QStringLiteral("Banyak Barang Masuk"), FieldKind::Float, 0},
            {QStringLiteral("Banyak Barang Keluar"), FieldKind::Float, 0},
            {QStringLiteral("Stock Akhir"), FieldKind::Float, 0}};
}

std::vector<Field> receiptFields()
{
    return {{QStringLiteral("Kode Barang"), FieldKind::String, 5},
            {QStringLiteral("Nama Barang"), FieldKind::String, 20},
            {QStringLiteral("No.Faktur"), FieldKind::String, 10},
            {QStringLiteral("Nama Suplier"), FieldKind::String, 20},
            {QStringLiteral("Tgl.Penerimaan"), FieldKind::Date, 0},
            {QStringLiteral("Banyak Barang Masuk"), FieldKind::Float, 0},
            {QStringLiteral("Harga"), FieldKind::Float, 0},
            {QStringLiteral("Total Harga"), FieldKind::Float, 0}};
}

std::vector<Field> issueFields()
{
    return {{QStringLiteral("Kode Barang"), FieldKind::String, 5},
            {QStringLiteral("Nama Barang"), FieldKind::String, 20},
            {QStringLiteral("Tgl Barang Keluar"), FieldKind::Date, 0},
            {QStringLiteral("Banyak Barang Keluar"), FieldKind::Float, 0}};
}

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
    throw StoreError(QStringLiteral("Table file already exists: %1").arg(QDir::toNativeSeparators(path)));
}

// Whether anything, a dangling link too, has the name. A folder that is a file holds no table
// (ENOTDIR): making the folder then fails with its own message.
bool nameTaken(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// Makes the empty file itself, so that no existing file and no link's target is ever created
// or written: O_EXCL fails on any name already there, a dangling link included. SQLite then
// takes the empty file for an empty database, and opens it without following a link.
void createFile(const QString &path, const QString &tableName)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            alreadyExists(path);
        throw StoreError(QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(path),
                                                                   QString::fromLocal8Bit(strerror(errno))));
    }
    ::close(fd);
    sqlite3 *db = nullptr;
    try {
        const int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK)
            throw StoreError(QStringLiteral("Cannot create %1: %2")
                                 .arg(QDir::toNativeSeparators(path), QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
        // One transaction over several files is only atomic in rollback-journal mode.
        execOrThrow(db, QStringLiteral("PRAGMA journal_mode=DELETE"), path);
        execOrThrow(db, createStatement(tableName), path);
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

} // namespace

QStringList tableNames()
{
    return {QStringLiteral("tbpersediaan"), QStringLiteral("tbpenerimaan"), QStringLiteral("tbpengeluaran"),
            QStringLiteral("tbpenerimaan_"), QStringLiteral("tbpengeluaran_")};
}

QString fileName(const QString &tableName)
{
    return tableName + QStringLiteral(".db");
}

std::vector<Field> fields(const QString &tableName)
{
    if (tableName == u"tbpersediaan")
        return stockFields();
    if (tableName == u"tbpenerimaan" || tableName == u"tbpenerimaan_")
        return receiptFields();
    if (tableName == u"tbpengeluaran" || tableName == u"tbpengeluaran_")
        return issueFields();
    return {};
}

bool isEntryTable(const QString &tableName)
{
    return tableName == u"tbpenerimaan_" || tableName == u"tbpengeluaran_";
}

std::optional<LocalSql::TableInfo> declaredTable(const QString &name)
{
    for (const QString &table : tableNames()) {
        if (table.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        LocalSql::TableInfo info{table, {}};
        for (const Field &f : fields(table))
            info.columns.push_back({f.name, f.kind});
        return info;
    }
    return std::nullopt;
}

QString postingMarkColumn()
{
    return QStringLiteral("Diposting");
}

QString quotedName(const QString &name)
{
    QString doubled = name;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString createStatement(const QString &tableName)
{
    QStringList columns;
    for (const Field &field : fields(tableName)) {
        QString column = quotedName(field.name) + u' ' + declaredType(field);
        if (tableName == u"tbpersediaan" && field.name == u"Kode Barang")
            column += QStringLiteral(" NOT NULL PRIMARY KEY");
        columns << column;
    }
    if (isEntryTable(tableName))
        columns << quotedName(postingMarkColumn()) + QStringLiteral(" INTEGER");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(tableName), columns.join(QStringLiteral(", ")));
}

void refuseExisting(const QString &directory)
{
    const QDir dir(directory);
    for (const QString &table : tableNames())
        if (const QString path = dir.filePath(fileName(table)); nameTaken(path))
            alreadyExists(path);
}

void createAll(const QString &directory)
{
    QDir dir(directory);
    // Refuse before writing anything, so a half-made set never sits beside existing data.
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
