// A posting process killed at random points, again and again: by the fault VFS ending it at
// its Nth write step, or by SIGKILL after a random delay. After each death the files must be
// sound and nothing half-posted; a second, clean Save must then post every entry row exactly
// once. On a server, the runs the fault VFS ends for the files restart the server mid-Save
// instead (on a server of this test's own, so that no other test loses its connection).
// INVENTORY_CRASH_RUNS sets the number of runs (default 30), INVENTORY_CRASH_SEED the seed.
#include "ChildProcess.h"
#include "FaultVfs.h"
#include "InventoryStore.h"
#include "IssuePosting.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"
#include "Scenario.h"
#include "StoreError.h"
#include "TestStore.h"
#include "TextForms.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

constexpr int entryRows = 12;

// The child: one Save of receipts and issues, ended by the fault VFS at write step `exitAt`
// (0: never); prints how many write steps the whole run took.
int childMain(const QStringList &args)
{
    FaultVfs::install();
    const int exitAt = args.value(1).toInt();
    if (exitAt > 0)
        FaultVfs::arm(exitAt, FaultVfs::Fault::Exit);
    else
        FaultVfs::resetCount();
    try {
        Scenario::save(args.value(0));
    } catch (const StoreError &error) {
        fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 2;
    }
    printf("steps %d\n", FaultVfs::count());
    return 0;
}

// The throw-away server this test may restart.
struct OwnServer {
    QTemporaryDir state;
    bool run(const char *action) const
    {
        return QProcess::execute(QStringLiteral(INVENTORY_TEST_SERVER_SCRIPT),
                                 {QString::fromLatin1(action), state.filePath(QStringLiteral("server"))}) == 0;
    }
};

bool lostTheServer(const QString &failure)
{
    return failure.contains(QLatin1String("connection to the database server was lost"))
           || failure.contains(QLatin1String("Cannot connect to the database server"));
}

} // namespace

class TestCrashLoop : public QObject {
    Q_OBJECT

    std::unique_ptr<OwnServer> server;

private slots:
    void initTestCase()
    {
        TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        if (!TestStore::onServer())
            return;
#ifdef Q_OS_WIN
        QSKIP("starts and restarts a server of its own through the Linux side's script, which a Windows program "
              "cannot run; the Linux suite does");
#endif
        server = std::make_unique<OwnServer>();
        QVERIFY(server->run("start"));
        qputenv("INVENTORY_TEST_SERVER", QFile::encodeName(server->state.filePath(QStringLiteral("server"))));
    }
    void cleanupTestCase()
    {
        if (server)
            server->run("stop");
    }

    // The action that meets the restarted server fails, with the message and nothing half done;
    // the next one connects again.
    void serverRestartFailsOneActionAndTheNextReconnects()
    {
        if (!server)
            QSKIP("a folder of files has no server to restart");
        TestStore place;
        Scenario::create(place.argument(), entryRows);
        InventoryStore store(place.location());
        store.open();
        installLineTotalRule(store);
        QVERIFY(server->run("restart"));
        try {
            postReceipts(store, [] {});
            QFAIL("the Save went through a restarted server");
        } catch (const StoreError &error) {
            QVERIFY2(lostTheServer(error.message()), qPrintable(error.message()));
        }
        QCOMPARE(Scenario::partialProblems(place.argument(), entryRows), QString());
        QCOMPARE(Ledger::markedRows(place.argument(), QStringLiteral("tbpenerimaan_")), 0);
        postReceipts(store, [] {});
        postIssues(store, [] {});
        QCOMPARE(Scenario::completeProblems(place.argument(), entryRows), QString());
    }

    void killedPostingLosesNothing()
    {
        const int runs = qEnvironmentVariableIsSet("INVENTORY_CRASH_RUNS")
                             ? qEnvironmentVariableIntValue("INVENTORY_CRASH_RUNS")
                             : 30;
        const quint32 seed = qEnvironmentVariableIsSet("INVENTORY_CRASH_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("INVENTORY_CRASH_SEED"))
                                 : 20261220u;
        QRandomGenerator random(seed);

        // One undisturbed run gives the number of write steps and the time a Save takes.
        int steps = 0;
        qint64 saveMs = 0;
        {
            TestStore place;
            Scenario::create(place.argument(), entryRows);
            QElapsedTimer timer;
            timer.start();
            QProcess *child = startChild(this, {QStringLiteral("post"), place.argument(), QStringLiteral("0")});
            QVERIFY(child->waitForFinished(60000));
            saveMs = timer.elapsed();
            QCOMPARE(child->exitCode(), 0);
            steps = QString::fromLatin1(child->readAllStandardOutput()).section(u' ', 1).toInt();
            QVERIFY(steps > 0 || server); // a server's writes pass no VFS of ours
            QCOMPARE(Scenario::completeProblems(place.argument(), entryRows), QString());
        }

        int vfsExits = 0, kills = 0, restarts = 0, finishedAnyway = 0, leftPartial = 0;
        for (int run = 0; run < runs; ++run) {
            TestStore place;
            const QString dir = place.argument();
            Scenario::create(dir, entryRows);
            const bool byVfs = run % 2 == 0 && !server;
            const bool byRestart = run % 2 == 0 && server;
            const int exitAt = byVfs ? int(random.bounded(1, steps + 1)) : 0;
            QProcess *child = startChild(this, {QStringLiteral("post"), dir, QString::number(exitAt)});
            const quint32 delayMs = byVfs ? 0 : random.bounded(quint32(saveMs) + 1);
            if (!byVfs) {
                QVERIFY(child->waitForStarted());
                QThread::msleep(delayMs);
                if (byRestart)
                    QVERIFY(server->run("restart"));
                else
                    child->kill();
            }
            QVERIFY(child->waitForFinished(60000));
            const QString context = QStringLiteral("run %1 (%2)")
                                        .arg(run)
                                        .arg(byVfs       ? QStringLiteral("exit at write step %1").arg(exitAt)
                                             : byRestart ? QStringLiteral("server restarted after %1 ms").arg(delayMs)
                                                         : QStringLiteral("SIGKILL after %1 ms").arg(delayMs));
            if (child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0) {
                ++finishedAnyway;
            } else if (byRestart) {
                const QString failure = QString::fromUtf8(child->readAllStandardError());
                QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 2
                             && lostTheServer(failure),
                         qPrintable(context + QStringLiteral(": ") + failure));
                ++restarts;
            } else {
                QVERIFY2(child->exitStatus() == QProcess::CrashExit || child->exitCode() == FaultVfs::exitCode,
                         qPrintable(context + QStringLiteral(": ") + QString::fromUtf8(child->readAllStandardError())));
                byVfs ? ++vfsExits : ++kills;
            }
            delete child;

            const QString partial = Scenario::partialProblems(dir, entryRows);
            QVERIFY2(partial.isEmpty(), qPrintable(context + QStringLiteral(" after the crash: ") + partial));
            if (Ledger::markedRows(dir, QStringLiteral("tbpenerimaan_")) > 0
                || Ledger::markedRows(dir, QStringLiteral("tbpengeluaran_")) > 0)
                ++leftPartial;
            try {
                Scenario::save(dir);
            } catch (const StoreError &error) {
                QFAIL(qPrintable(context + QStringLiteral(": the Save after the crash failed: ") + error.message()));
            }
            const QString complete = Scenario::completeProblems(dir, entryRows);
            QVERIFY2(complete.isEmpty(), qPrintable(context + QStringLiteral(" after the second Save: ") + complete));
        }
        qInfo("%d runs (seed %u, %d write steps per Save): %d ended by the VFS, %d killed, %d failed by a server "
              "restart, %d finished before the kill or restart, %d left rows marked for the next Save to skip",
              runs, seed, steps, vfsExits, kills, restarts, finishedAnyway, leftPartial);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args.at(1) == QLatin1String("--child")) {
        TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        return childMain(args.mid(3));
    }
    TestCrashLoop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashloop.moc"
