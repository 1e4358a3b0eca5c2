// Running inventory-cli as a shell user does: arguments, standard input, and what comes back.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

// Starts inventory-cli as a child process and collects its exit code and both output streams, and
// reads a table file's rows straight through SQLite, so that a test can hold what the tool said
// against what it stored. An exit code of -1 stands for a run that did not start, took too long or
// crashed, which keeps it apart from the tool's own codes. An environment from inLocale() goes in
// as the last argument of cli().
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

inline CliRun cli(const QStringList &arguments, const QByteArray &input = {},
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(INVENTORY_CLI), arguments);
    if (!p.waitForStarted(60000))
        return {};
    p.write(input);
    // Ends the child's standard input. Without it a command that reads "-" would wait for more
    // until the time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// The environment with LC_ALL set, for a run in another locale.
inline QProcessEnvironment inLocale(const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return environment;
}

// Every row of one table file as its stored values joined by "|", in rowid order; NULL is "~".
inline QStringList storedRows(const QString &directory, const QString &table, const QString &columns = QStringLiteral("*"))
{
    QStringList rows;
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(QDir(directory).filePath(table + QStringLiteral(".db")));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        // The columns go in as SQL text, so a caller quotes names that hold spaces.
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList cells;
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    // The type is asked before the text, because reading a value as text may
                    // convert it.
                    cells << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                                  ? QStringLiteral("~")
                                  : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
                }
                rows << cells.join(u'|');
            }
        }
        sqlite3_finalize(stmt);
    }
    // Comes after the finalize, as SQLite will not close a connection with a statement left; a
    // null handle does nothing.
    sqlite3_close(db);
    return rows;
}
