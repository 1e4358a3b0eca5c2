// Where a test's five tables live. Without a server a fresh temporary folder of table files;
// when the run names one (INVENTORY_TEST_SERVER: the state folder of tests/server/test-server.sh,
// which CTest starts for the tests registered to run against it), a fresh schema of that
// server's database, dropped again at the end. The same test then runs against either store.
#pragma once

#include "StoreLocation.h"
#include "StoreTables.h"
#include "StoredRows.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <libpq-fe.h>
#include <sqlite3.h>

class TestStore {
public:
    // On the server, `schema` names the schema when given: any name the server takes.
    explicit TestStore(const QString &schema = {})
    {
        if (!onServer())
            return;
        m_schema = schema.isEmpty() ? QStringLiteral("t%1_%2")
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(QRandomGenerator::global()->generate())
                                    : schema;
        run(serverAddress(), QStringLiteral("CREATE SCHEMA %1").arg(identifier(m_schema)));
    }
    ~TestStore()
    {
        if (!m_schema.isEmpty())
            run(serverAddress(), QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(identifier(m_schema)));
    }
    TestStore(const TestStore &) = delete;
    TestStore &operator=(const TestStore &) = delete;

    static bool onServer() { return !qEnvironmentVariableIsEmpty("INVENTORY_TEST_SERVER"); }

    StoreLocation location() const
    {
        if (m_schema.isEmpty())
            return StoreLocation(m_dir.path());
        // The schema as an identifier, in the server's options (where a space or a backslash is
        // escaped by a backslash), as a quoted value of the address (where a quote or a
        // backslash is).
        QString option = QStringLiteral("-csearch_path=") + identifier(m_schema);
        option.replace(u'\\', QStringLiteral("\\\\")).replace(u' ', QStringLiteral("\\ "));
        option.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        return StoreLocation::server(serverAddress() + QStringLiteral(" options='%1'").arg(option));
    }
    // The location as one argument for another copy of the test program, and back.
    QString argument() const
    {
        return m_schema.isEmpty() ? m_dir.path() : QStringLiteral("server:") + location().conninfo;
    }
    static StoreLocation locationOf(const QString &argument)
    {
        if (argument.startsWith(QLatin1String("server:")))
            return StoreLocation::server(argument.mid(7));
        return StoreLocation(argument);
    }
    // An inventory-cli command line on these tables: `before`, DIR or --server CONNINFO, `after`.
    QStringList commandLine(const QStringList &before, const QStringList &after = {}) const
    {
        const QStringList place = m_schema.isEmpty() ? QStringList{m_dir.path()}
                                                     : QStringList{QStringLiteral("--server"), location().conninfo};
        return before + place + after;
    }
    // Every row of one table as StoredRows::texts reads it, and one number of a query on it.
    QStringList rows(const QString &table, const QString &columns = QStringLiteral("*")) const
    {
        return StoredRows::texts(location(), table, columns);
    }
    double number(const QString &table, const QString &sql) const { return StoredRows::number(location(), table, sql); }

    // The schema of the test's tables on the server; empty on files.
    QString schema() const { return m_schema; }

    // A folder of the test's own, for files beside the tables (in file mode, the tables' folder).
    QString path() const { return m_dir.path(); }

    void createAll() const { StoreTables::create(location()); }

    // Runs SQL on one table through a connection of its own, as another program would; on the
    // server `serverText` when the engines' SQL differs.
    void sql(const QString &table, const QString &text, const QString &serverText = {}) const
    {
        if (!m_schema.isEmpty()) {
            run(location().conninfo, serverText.isEmpty() ? text : serverText);
            return;
        }
        sqlOnFile(QDir(m_dir.path()).filePath(table + QStringLiteral(".db")), text);
    }

    // Runs SQL on one table file through a connection of its own.
    static void sqlOnFile(const QString &path, const QString &text)
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr),
                 SQLITE_OK);
        char *error = nullptr;
        const int rc = sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
    }

    // On the server, a login role of a clerk who may read the receipt history but change only
    // the other four tables, and the address of these tables for that role; dropRole drops it.
    QString addressForReader(const QString &role) const
    {
        run(location().conninfo,
            QStringLiteral("CREATE ROLE %1 LOGIN; DO $$BEGIN EXECUTE format('GRANT USAGE ON SCHEMA %I TO %1', "
                           "current_schema()); END$$; GRANT SELECT ON tbpenerimaan TO %1; "
                           "GRANT SELECT, INSERT, UPDATE, DELETE ON tbpersediaan, tbpengeluaran, "
                           "tbpenerimaan_, tbpengeluaran_ TO %1")
                .arg(role));
        return location().conninfo + QStringLiteral(" user=") + role;
    }
    void dropRole(const QString &role) const
    {
        run(location().conninfo, QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(role));
    }

    // The address of the run's server, as its start script wrote it: its socket, or for a
    // Windows build under Wine, which cannot reach this machine's sockets, its TCP port.
    static QString serverAddress()
    {
#ifdef Q_OS_WIN
        const QString name = QStringLiteral("conninfo-tcp");
#else
        const QString name = QStringLiteral("conninfo");
#endif
        QFile file(QDir(qEnvironmentVariable("INVENTORY_TEST_SERVER")).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no test server at INVENTORY_TEST_SERVER");
        return QString::fromUtf8(file.readAll()).trimmed();
    }

private:
    static QString identifier(const QString &name)
    {
        return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    static void run(const QString &conninfo, const QString &text)
    {
        PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
        PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
        PGresult *result = PQexec(conn, text.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        const QString message = QString::fromUtf8(PQerrorMessage(conn));
        PQclear(result);
        PQfinish(conn);
        QVERIFY2(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK, qPrintable(message));
    }

    QTemporaryDir m_dir;
    QString m_schema;
};
