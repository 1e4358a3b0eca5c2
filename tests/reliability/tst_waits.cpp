// Waiting for other workstations and for the server, as the clerk sees it: a Save that meets a
// table or the writer's lock held by another workstation waits with the window painting, its
// busy cursor and a line saying what it waits for, and ends in words the clerk understands; a
// server that stops answering counts as lost after its bound; and one failure of one action
// gives one box, however often the window paints behind it.
#include "AppFixture.h"
#include "InventoryApplication.h"
#include "ProcessPause.h"
#include "Program.h"
#include "StoreTables.h"
#include "StoredRows.h"
#include "TDBGrid.h"

#include <QLabel>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

const QString receipt = QStringLiteral("A1|Kain|F1|Sup|01/12/2026|5|2|10");
const QString lostStart =
    QStringLiteral("The connection to the database server was lost; the action was undone and the "
                   "next one connects again.");

// One statement through a connection of its own; the first value of its first row.
QString serverValue(const QString &conninfo, const QString &sql)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK || PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString value = ok && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), PQerrorMessage(conn));
    PQclear(result);
    PQfinish(conn);
    return value;
}

qint64 backendOf(InventoryStore &store)
{
    const auto query = store.engine.connection().prepare(QStringLiteral("SELECT pg_backend_pid()"));
    const qint64 pid = query->step() ? query->columnInt(0) : 0;
    query->reset();
    return pid;
}

// Another workstation holding the whole stock table, or the one writer's lock a Save takes,
// until it lets go.
class OtherWorkstation {
public:
    OtherWorkstation(const TestStore &place, bool wholeTable)
    {
        if (TestStore::onServer()) {
            m_conn = PQconnectdb(place.location().conninfo.toUtf8().constData());
            exec(wholeTable ? "BEGIN; LOCK TABLE tbpersediaan IN ACCESS EXCLUSIVE MODE"
                            : "SELECT pg_advisory_lock(0, hashtext(current_schema()))");
        } else {
            QVERIFY(
                sqlite3_open(QFile::encodeName(QDir(place.path()).filePath(QStringLiteral("tbpersediaan.db"))), &m_db)
                == SQLITE_OK);
            exec(wholeTable ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
        }
    }
    ~OtherWorkstation() { letGo(); }
    void letGo()
    {
        if (m_conn)
            PQfinish(std::exchange(m_conn, nullptr));
        if (m_db)
            sqlite3_close(std::exchange(m_db, nullptr)); // the open transaction rolls back
    }

private:
    void exec(const char *sql)
    {
        if (m_conn) {
            PGresult *result = PQexec(m_conn, sql);
            QVERIFY2(PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK,
                     PQerrorMessage(m_conn));
            PQclear(result);
        } else {
            QCOMPARE(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
    PGconn *m_conn = nullptr;
    sqlite3 *m_db = nullptr;
};

// What the window showed while a wait went on: the lines, the cursor, and how often the grid
// painted meanwhile (it is asked to, now and then, as a change elsewhere would).
class WaitWatcher : public QObject {
public:
    explicit WaitWatcher(TForm1 &window) : m_window(window)
    {
        window.DBGrid1->viewport()->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const auto *line = m_window.findChild<QLabel *>(QStringLiteral("WaitLine"));
            if (!line || !line->isVisible())
                return;
            if (lines.isEmpty() || lines.last() != line->text())
                lines << line->text();
            const QCursor *cursor = QApplication::overrideCursor();
            busyCursor = busyCursor || (cursor && cursor->shape() == Qt::WaitCursor);
            m_window.DBGrid1->viewport()->update();
        });
        m_timer.start(50);
    }
    QStringList lines;
    bool busyCursor = false;
    int paintsWhileWaiting = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto *line = m_window.findChild<QLabel *>(QStringLiteral("WaitLine"));
        if (event->type() == QEvent::Paint && line && line->isVisible())
            ++paintsWhileWaiting;
        return false;
    }

private:
    TForm1 &m_window;
    QTimer m_timer;
};

std::unique_ptr<TForm1> windowOn(const StoreLocation &location)
{
    auto form = std::make_unique<TForm1>(location);
    form->show();
    QApplication::setActiveWindow(form.get());
    (void)QTest::qWaitForWindowActive(form.get());
    form->PenerimaanBarang1->trigger();
    return form;
}

void addReceipt(const StoreLocation &location)
{
    InventoryStore store(location);
    store.open();
    TableRows::append(store.TPersedian, QStringList{"A1", "Kain", "10", "4", "6"});
    TableRows::append(store.TPenerimaan_, QStringList{"A1", "Kain", "F1", "Sup", "01/12/2026", "5", "2", "10"});
    store.TPenerimaan_.first();
}

// A Save that posts, its listing closed at once.
void saveGoesThrough(TForm1 &window)
{
    PreviewCloser closer;
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QTRY_COMPARE(closer.closed, 1);
}

// Lets a stopped server process go on after a while, so that a wait without a bound ends too.
class ContinueLater {
public:
    explicit ContinueLater(qint64 pid) : m_pid(pid), m_thread([this] {
        for (int i = 0; i < 300 && !m_done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ProcessPause::resume(m_pid);
    }) {}
    ~ContinueLater()
    {
        m_done = true;
        m_thread.join();
    }

private:
    qint64 m_pid;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace

class TestWaits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void saveWaitsForAnotherWorkstation_data()
    {
        QTest::addColumn<bool>("wholeTable");
        QTest::addColumn<QString>("line"); // what the window says it waits for
        const bool server = TestStore::onServer();
        QTest::newRow("stock table locked")
            << true
            << (server ? "Waiting for the database server\u2026"
                       : "Waiting for another workstation that is using the tables\u2026");
        QTest::newRow("a Save elsewhere")
            << false
            << (server ? "Waiting for a Save on another workstation to finish\u2026"
                       : "Waiting for another workstation that is using the tables\u2026");
    }

    // The wait paints, shows the busy cursor and its line, and ends in the clerk's words with
    // nothing posted; once the other workstation lets go the Save goes through.
    void saveWaitsForAnotherWorkstation()
    {
        QFETCH(bool, wholeTable);
        QFETCH(QString, line);
        TestTables place;
        StoreLocation location = place.location();
        location.othersWaitMs = 1500;
        addReceipt(location);
        auto window = windowOn(location);
        OtherWorkstation other(place, wholeTable);
        WaitWatcher watcher(*window);
        {
            BoxAnswerer answerer;
            PreviewCloser closer; // a Save that does not wait would show its listing
            QTest::mouseClick(window->Button1, Qt::LeftButton);
            QTRY_COMPARE(answerer.texts.size() + closer.closed, 1);
            QCOMPARE(answerer.texts,
                     QStringList{"Another workstation is using the table; try again when it has finished."});
        }
        QCOMPARE(watcher.lines, QStringList{line});
        QVERIFY(watcher.busyCursor);
        QVERIFY(watcher.paintsWhileWaiting > 0);
        QVERIFY(!window->findChild<QLabel *>(QStringLiteral("WaitLine"))->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        other.letGo();
        QCOMPARE(place.rows(&InventoryStore::TPenerimaan), QStringList());
        QCOMPARE(place.rows(&InventoryStore::TPersedian), QStringList{"A1|Kain|10|4|6"});
        saveGoesThrough(*window);
        QCOMPARE(place.rows(&InventoryStore::TPenerimaan), QStringList{receipt});
        QCOMPARE(place.rows(&InventoryStore::TPersedian), QStringList{"A1|Kain|15|4|11"});
    }

    // A server process that stops answering (as a network that stops does): past the bound the
    // address sets, the Save counts the connection as lost, is undone and says so once; the next
    // Save connects again.
    void stalledServerCountsAsLost()
    {
        if (!TestStore::onServer())
            QSKIP("a folder of table files has no server to stall");
#ifdef Q_OS_WIN
        QSKIP("the test server's processes are the Linux side's, which a Windows program cannot stop; "
              "the Linux suite stalls them");
#endif
        TestTables place;
        QString address = place.location().conninfo;
        QVERIFY(address.contains(QLatin1String("options='")));
        address.replace(QLatin1String("options='"), QLatin1String("options='-cstatement_timeout=1000 "));
        const StoreLocation location = StoreLocation::server(address);
        addReceipt(location);
        auto window = windowOn(location);
        const qint64 pid = backendOf(window->store());
        QVERIFY(pid > 0);
        QVERIFY(ProcessPause::stop(pid));
        {
            ContinueLater resume(pid);
            BoxAnswerer answerer;
            PreviewCloser closer;
            QTest::mouseClick(window->Button1, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(answerer.texts.size() + closer.closed, 1, 20000);
            QCOMPARE(answerer.texts.size(), 1);
            QVERIFY2(answerer.texts[0].startsWith(lostStart), qPrintable(answerer.texts[0]));
        }
        ProcessPause::resume(pid);
        QCOMPARE(place.rows(&InventoryStore::TPenerimaan), QStringList());
        QCOMPARE(place.rows(&InventoryStore::TPersedian), QStringList{"A1|Kain|10|4|6"});
        // The stopped process sees its connection closed once it runs again, and lets its locks go.
        const QString gone =
            QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = %1)").arg(pid);
        QTRY_COMPARE(serverValue(address, gone), QStringLiteral("t"));
        saveGoesThrough(*window);
        QCOMPARE(place.rows(&InventoryStore::TPenerimaan), QStringList{receipt});
    }

    // The server goes away under a Save and cannot be reached for a while: one box says the
    // connection was lost, and the window painting behind it tries nothing until the clerk's
    // next action, which connects again.
    void oneFailureGivesOneBox()
    {
        if (!TestStore::onServer())
            QSKIP("a folder of table files has no connection to lose");
        // A database of the test's own, which can be closed to new connections without
        // disturbing other tests.
        const QString server = TestStore::serverAddress();
        const QString database = QStringLiteral("w%1").arg(QCoreApplication::applicationPid());
        serverValue(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        serverValue(server, QStringLiteral("CREATE DATABASE %1").arg(database));
        const auto dropAfter =
            qScopeGuard([&] { serverValue(server, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database)); });
        const StoreLocation location = StoreLocation::server(server + QStringLiteral(" dbname=") + database);
        StoreTables::create(location);
        addReceipt(location);
        auto window = windowOn(location);
        const qint64 pid = backendOf(window->store());
        bool cut = false;
        window->store().TPenerimaan.beforePost = [&](TDataSet &) {
            if (std::exchange(cut, true))
                return;
            serverValue(server, QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(database));
            serverValue(server, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
            const QString gone =
                QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = %1)").arg(pid);
            QTRY_COMPARE(serverValue(server, gone), QStringLiteral("t"));
        };
        {
            BoxAnswerer answerer;
            QTest::mouseClick(window->Button1, Qt::LeftButton);
            QTRY_COMPARE(answerer.texts.size(), 1);
            for (int i = 0; i < 10; ++i) { // the window paints on, as a box moved over it makes it
                window->update();
                window->DBGrid1->viewport()->update();
                QTest::qWait(50);
            }
            QCOMPARE(answerer.texts.size(), 1);
            QVERIFY2(answerer.texts[0].startsWith(lostStart), qPrintable(answerer.texts[0]));
        }
        QVERIFY(cut);
        window->store().TPenerimaan.beforePost = nullptr;
        serverValue(server, QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(database));
        saveGoesThrough(*window);
        window.reset();
        InventoryStore after(location);
        after.open();
        QCOMPARE(TableRows::texts(after.TPenerimaan), QStringList{receipt});
        QCOMPARE(TableRows::texts(after.TPersedian), QStringList{"A1|Kain|15|4|11"});
    }
};

APP_TEST_MAIN(TestWaits)
#include "tst_waits.moc"
