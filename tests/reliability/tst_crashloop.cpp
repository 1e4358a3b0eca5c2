// A posting process killed at random points, again and again: by the fault VFS ending it at
// its Nth write step, or by SIGKILL after a random delay. After each death the files must be
// sound and nothing half-posted; a second, clean Save must then post every entry row exactly
// once. INVENTORY_CRASH_RUNS sets the number of runs (default 30), INVENTORY_CRASH_SEED the seed.
#include "ChildProcess.h"
#include "FaultVfs.h"
#include "InventoryStore.h"
#include "IssuePosting.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"
#include "Scenario.h"
#include "StoreError.h"
#include "TextForms.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

constexpr int entryRows = 12;

void save(const QString &dir)
{
    InventoryStore store(dir);
    store.open();
    installLineTotalRule(store);
    postReceipts(store, [] {});
    postIssues(store, [] {});
}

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
        save(args.value(0));
    } catch (const StoreError &error) {
        fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 2;
    }
    printf("steps %d\n", FaultVfs::count());
    return 0;
}

} // namespace

class TestCrashLoop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia)); }

    void killedPostingLosesNothing()
    {
        const int runs = qEnvironmentVariableIsSet("INVENTORY_CRASH_RUNS") ? qEnvironmentVariableIntValue("INVENTORY_CRASH_RUNS") : 30;
        const quint32 seed = qEnvironmentVariableIsSet("INVENTORY_CRASH_SEED") ? quint32(qEnvironmentVariableIntValue("INVENTORY_CRASH_SEED"))
                                                                               : 20261220u;
        QRandomGenerator random(seed);

        // One undisturbed run gives the number of write steps and the time a Save takes.
        int steps = 0;
        qint64 saveMs = 0;
        {
            QTemporaryDir dir;
            Scenario::create(dir.path(), entryRows);
            QElapsedTimer timer;
            timer.start();
            QProcess *child = startChild(this, {QStringLiteral("post"), dir.path(), QStringLiteral("0")});
            QVERIFY(child->waitForFinished(60000));
            saveMs = timer.elapsed();
            QCOMPARE(child->exitCode(), 0);
            steps = QString::fromLatin1(child->readAllStandardOutput()).section(u' ', 1).toInt();
            QVERIFY(steps > 0);
            QCOMPARE(Scenario::completeProblems(dir.path(), entryRows), QString());
        }

        int vfsExits = 0, kills = 0, finishedAnyway = 0, leftPartial = 0;
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir dir;
            Scenario::create(dir.path(), entryRows);
            const bool byVfs = run % 2 == 0;
            const int exitAt = byVfs ? int(random.bounded(1, steps + 1)) : 0;
            QProcess *child = startChild(this, {QStringLiteral("post"), dir.path(), QString::number(exitAt)});
            const quint32 delayMs = byVfs ? 0 : random.bounded(quint32(saveMs) + 1);
            if (!byVfs) {
                QVERIFY(child->waitForStarted());
                QThread::msleep(delayMs);
                child->kill();
            }
            QVERIFY(child->waitForFinished(60000));
            const QString context = QStringLiteral("run %1 (%2)")
                                        .arg(run)
                                        .arg(byVfs ? QStringLiteral("exit at write step %1").arg(exitAt)
                                                   : QStringLiteral("SIGKILL after %1 ms").arg(delayMs));
            if (child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0) {
                ++finishedAnyway;
            } else {
                QVERIFY2(child->exitStatus() == QProcess::CrashExit || child->exitCode() == FaultVfs::exitCode,
                         qPrintable(context + QStringLiteral(": ") + QString::fromUtf8(child->readAllStandardError())));
                byVfs ? ++vfsExits : ++kills;
            }
            delete child;

            const QString partial = Scenario::partialProblems(dir.path(), entryRows);
            QVERIFY2(partial.isEmpty(), qPrintable(context + QStringLiteral(" after the crash: ") + partial));
            if (Ledger::markedRows(dir.path(), QStringLiteral("tbpenerimaan_")) > 0
                || Ledger::markedRows(dir.path(), QStringLiteral("tbpengeluaran_")) > 0)
                ++leftPartial;
            try {
                save(dir.path());
            } catch (const StoreError &error) {
                QFAIL(qPrintable(context + QStringLiteral(": the Save after the crash failed: ") + error.message()));
            }
            const QString complete = Scenario::completeProblems(dir.path(), entryRows);
            QVERIFY2(complete.isEmpty(), qPrintable(context + QStringLiteral(" after the second Save: ") + complete));
        }
        qInfo("%d runs (seed %u, %d write steps per Save): %d ended by the VFS, %d killed, %d finished before "
              "the kill, %d left rows marked for the next Save to skip",
              runs, seed, steps, vfsExits, kills, finishedAnyway, leftPartial);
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
