// A write that fails at each step of a Save in turn (step 1, 2, 3, ... until a Save runs
// through without meeting the fault): the failure must reach the caller as a StoreError with a
// clear message, nothing may be half-posted, what the store shows must be what the files hold,
// and the next Save, with the fault gone, must finish the job exactly once.
#include "FailureText.h"
#include "FaultVfs.h"
#include "InventoryStore.h"
#include "IssuePosting.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"
#include "Scenario.h"
#include "StoreError.h"
#include "TextForms.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(FaultVfs::Fault)

namespace {

constexpr int entryRows = 6;

void save(InventoryStore &store)
{
    postReceipts(store, [] {});
    postIssues(store, [] {});
}

// The stock table as the store shows it, against what the file holds.
QString staleStock(InventoryStore &store, const QString &dir)
{
    QMap<QString, Ledger::StockRow> shown;
    store.TPersedian.first();
    while (!store.TPersedian.eof()) {
        shown.insert(store.TPersedianKodeBarang->text(),
                     {store.TPersedianBanyakBarangMasuk->number(), store.TPersedianBanyakBarangKeluar->number(),
                      store.TPersedianStockAkhir->number()});
        store.TPersedian.next();
    }
    const QMap<QString, Ledger::StockRow> stored = Ledger::stock(dir);
    if (shown == stored)
        return QString();
    return QStringLiteral("the stock table shows %1 rows unlike its file's %2").arg(shown.size()).arg(stored.size());
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        FaultVfs::install();
    }

    void failingWriteAtEveryStep_data()
    {
        QTest::addColumn<FaultVfs::Fault>("fault");
        QTest::addColumn<QStringList>("messages"); // the failure box's texts a fault may give
        QTest::newRow("I/O error") << FaultVfs::Fault::IoError << QStringList{"disk I/O error."};
        QTest::newRow("disk full") << FaultVfs::Fault::DiskFull
                                   << QStringList{"database or disk is full.", "disk I/O error."};
    }

    void failingWriteAtEveryStep()
    {
        QFETCH(FaultVfs::Fault, fault);
        QFETCH(QStringList, messages);
        QTemporaryDir start;
        Scenario::create(start.path(), entryRows);
        int failures = 0;
        int step = 1;
        for (;; ++step) {
            QTemporaryDir dir;
            Scenario::copy(start.path(), dir.path());
            InventoryStore store(dir.path());
            store.open();
            installLineTotalRule(store);

            const QString context = QStringLiteral("write step %1").arg(step);
            FaultVfs::arm(step, fault);
            QString message;
            bool failed = false;
            try {
                save(store);
            } catch (const StoreError &error) {
                failed = true;
                message = failureText(error.message());
            }
            FaultVfs::disarm();
            if (!FaultVfs::fired()) {
                QVERIFY2(!failed, qPrintable(context + QStringLiteral(": failed without a fault: ") + message));
                QCOMPARE(Scenario::completeProblems(dir.path(), entryRows), QString());
                break;
            }
            if (failed) {
                ++failures;
                QVERIFY2(messages.contains(message),
                         qPrintable(context + QStringLiteral(": unclear message: ") + message));
                const QString partial = Scenario::partialProblems(dir.path(), entryRows);
                QVERIFY2(partial.isEmpty(), qPrintable(context + QStringLiteral(": ") + partial));
                const QString stale = staleStock(store, dir.path());
                QVERIFY2(stale.isEmpty(), qPrintable(context + QStringLiteral(": ") + stale));
                try {
                    save(store);
                } catch (const StoreError &error) {
                    QFAIL(
                        qPrintable(context + QStringLiteral(": the Save after the fault failed: ") + error.message()));
                }
            }
            // A fault the engine rides out (a retried lock, say) must leave a Save that did it all.
            const QString complete = Scenario::completeProblems(dir.path(), entryRows);
            QVERIFY2(complete.isEmpty(), qPrintable(context + QStringLiteral(": ") + complete));
            const QString stale = staleStock(store, dir.path());
            QVERIFY2(stale.isEmpty(), qPrintable(context + QStringLiteral(" after the second Save: ") + stale));
        }
        qInfo("%d write steps in a Save, each failed once: %d failures reported", step - 1, failures);
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
