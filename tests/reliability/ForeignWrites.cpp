// Plain SQLite on a table file, outside the store.
#include "ForeignWrites.h"

#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

namespace ForeignWrites {

void exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The text is copied before sqlite3_free releases it, and the handle is closed before the
    // check, because QVERIFY2 leaves this function on failure. error stays null when all
    // statements succeed.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

void exec(const QString &dir, const QString &table, const QString &sql)
{
    // Resolves the table's file inside dir and hands it to the path overload.
    exec(QDir(dir).filePath(TableFiles::fileName(table)), sql);
}

} // namespace ForeignWrites
