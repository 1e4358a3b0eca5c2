// Power lost in the middle of a Save, in the manner of SQLite's own crash tests: a kill leaves
// the operating system to write what it was given, a power loss does not. The fault VFS lets a
// child Save run until a chosen sync has reached the disk, then drops every later write,
// truncation and deletion (optionally tearing the first of those writes in its last sector) and
// ends the child at its next sync. The folder is then opened again as after a reboot. For every
// sync point of a Save, with and without the torn sector: the files pass integrity_check, no
// entry row is half-posted, and a later Save posts every row exactly once.
#include "ChildProcess.h"
#include "FaultVfs.h"
#include "InventoryStore.h"
#include "Scenario.h"
#include "StoreError.h"
#include "TextForms.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int entryRows = 6;

// The child: one Save with the power lost after sync `syncPoint` (0: never), the last write
// torn when `tear`; prints how many syncs the run made.
int childMain(const QStringList &args)
{
    FaultVfs::install();
    FaultVfs::armPowerLoss(args.value(1).toInt(), args.value(2) == QLatin1String("tear"));
    try {
        Scenario::save(args.value(0));
    } catch (const StoreError &error) {
        // After the power is gone the child may read back pages it believes it wrote; what it
        // makes of them no longer reaches the disk.
        fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 2;
    }
    printf("syncs %d\n", FaultVfs::syncCount());
    return 0;
}

} // namespace

class TestPowerLoss : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia)); }

    void powerLossAtEverySyncLosesNothing()
    {
        QTemporaryDir origin;
        Scenario::create(origin.path(), entryRows);

        int syncs = 0;
        {
            QTemporaryDir dir;
            Scenario::copy(origin.path(), dir.path());
            QProcess *child = startChild(this, {QStringLiteral("post"), dir.path(), QStringLiteral("0"), QString()});
            QVERIFY(child->waitForFinished(60000));
            QCOMPARE(child->exitCode(), 0);
            syncs = QString::fromLatin1(child->readAllStandardOutput()).section(u' ', 1).toInt();
            delete child;
            QVERIFY(syncs > 0);
            QCOMPARE(Scenario::completeProblems(dir.path(), entryRows), QString());
        }

        int leftPartial = 0;
        for (int point = 1; point <= syncs; ++point) {
            for (const QString &tear : {QString(), QStringLiteral("tear")}) {
                const QString context = QStringLiteral("power lost after sync %1 of %2%3")
                                            .arg(point)
                                            .arg(syncs)
                                            .arg(tear.isEmpty() ? QString() : QStringLiteral(", last sector torn"));
                QTemporaryDir dir;
                Scenario::copy(origin.path(), dir.path());
                QProcess *child = startChild(this, {QStringLiteral("post"), dir.path(), QString::number(point), tear});
                QVERIFY(child->waitForFinished(60000));
                const int code = child->exitStatus() == QProcess::NormalExit ? child->exitCode() : -1;
                QVERIFY2(code == 0 || code == 2 || code == FaultVfs::exitCode,
                         qPrintable(context + QStringLiteral(": ") + QString::fromUtf8(child->readAllStandardError())));
                delete child;

                // As after the reboot: the first opening finds the hot journals and rolls back.
                const QString partial = Scenario::partialProblems(dir.path(), entryRows);
                QVERIFY2(partial.isEmpty(), qPrintable(context + QStringLiteral(": ") + partial));
                if (Ledger::markedRows(dir.path(), QStringLiteral("tbpenerimaan_")) > 0
                    || Ledger::markedRows(dir.path(), QStringLiteral("tbpengeluaran_")) > 0)
                    ++leftPartial;
                try {
                    Scenario::save(dir.path());
                } catch (const StoreError &error) {
                    QFAIL(
                        qPrintable(context + QStringLiteral(": the Save after the reboot failed: ") + error.message()));
                }
                const QString complete = Scenario::completeProblems(dir.path(), entryRows);
                QVERIFY2(complete.isEmpty(), qPrintable(context + QStringLiteral(" then a Save: ") + complete));
            }
        }
        qInfo("%d syncs per Save, %d power losses, %d left rows marked for the next Save to skip", syncs, 2 * syncs,
              leftPartial);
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
    TestPowerLoss test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_powerloss.moc"
