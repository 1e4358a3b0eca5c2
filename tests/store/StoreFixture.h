// Small table folders for the store's tests: the five empty files made by TableFiles, and
// plain SQL run on one file beside the store, as another program would.
#pragma once

#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace StoreFixture {

inline QString path(const QTemporaryDir &dir, const QString &table)
{
    return QDir(dir.path()).filePath(table + QStringLiteral(".db"));
}

// Runs SQL on one table file through a connection of its own.
inline void sql(const QTemporaryDir &dir, const QString &table, const QString &text)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path(dir, table)).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

inline void createAll(const QTemporaryDir &dir)
{
    TableFiles::createAll(dir.path());
}

inline QByteArray bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace StoreFixture
