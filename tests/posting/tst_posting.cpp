// Receipt and issue posting on small table folders: the worked examples, the edge cases that
// matter, a failing row in the middle of a Save, and several copies of the program posting at once.
#include "IssuePosting.h"
#include "PostingFixture.h"
#include "ReceiptPosting.h"
#include "TextForms.h"

#include <QProcess>
#include <QtTest>

namespace {

// A fixed day, not the day of the run: the same text goes into the entry rows and into the
// expected history rows, so the results do not depend on when the test runs.
const QString today = TextForms::formatDate(QDate(2026, 12, 20));

// The texts must stand in the entry table's field order, since TableRows::append sets fields by
// position. The line total is left out for the line total rule to fill: quantity 5 at price 20
// gives 100.
QStringList receiptEntry(const QString &code, const QString &name, const QString &quantity, const QString &price)
{
    return {code, name, QStringLiteral("F-1"), QStringLiteral("CV Benang"), today, quantity, price};
}

QStringList issueEntry(const QString &code, const QString &name, const QString &quantity)
{
    return {code, name, today, quantity};
}

// Runs this test program as another copy of the program: `--child <mode> <dir> [arg]`.
QProcess *startChild(QObject *parent, const QStringList &arguments)
{
    // Returns as soon as the start is requested, so a caller can have several copies running
    // together. The parent object owns the process.
    auto *process = new QProcess(parent);
    // The child's error messages appear in this test's own output, while its standard output stays
    // readable here for the "ready" line.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
    return process;
}

// Exit codes tell the parent what happened: 0 when the posting went through, 2 when it raised a
// StoreError, 3 when the row to hold does not exist. The child opens its own store on the parent's
// tables, so locks and changes meet as they would between separate programs.
int childMain(const QStringList &args)
{
    const QString mode = args.value(0);
    InventoryStore store(TestStore::locationOf(args.value(1)));
    store.open();
    installLineTotalRule(store);
    try {
        if (mode == QLatin1String("receipts")) {
            postReceipts(store, [] {});
        } else if (mode == QLatin1String("issues")) {
            postIssues(store, [] {});
        } else if (mode == QLatin1String("hold")) {
            // Holds one stock row in edit, as a clerk in another copy would, until killed.
            if (!store.TPersedian.findKey(args.value(2)))
                return 3;
            // The edit comes before "ready" is printed, so a parent that has read that line knows
            // the row is already held.
            store.TPersedian.edit();
            fputs("ready\n", stdout);
            // Output to a pipe is buffered; without the flush the line would stay in this process,
            // which never ends by itself, and the parent would wait in vain.
            fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
    } catch (const StoreError &error) {
        fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 2;
    }
    return 0;
}

// Tries to put the current row into edit. On success the table is left in edit, so the caller must
// cancel or post afterwards.
bool editable(TTable &table)
{
    try {
        table.edit();
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

} // namespace

// Each test builds its own PostingFixture and so starts on fresh tables; only the locale set in
// initTestCase is shared between them.
class TestPosting : public QObject {
    Q_OBJECT

private slots:
    // The number texts in these tests depend on this locale, such as "2,5" with its decimal comma.
    // Child copies never come through here and set it in main.
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia)); }

    // One receipt for an item in stock and one for a new item. A1 goes from 10 in, 4 out, 6 left
    // to 15, 4 and 11 and takes the name from the receipt; B7 gets a stock row of its own with 3,
    // 0 and 3.
    void receiptWorkedExample()
    {
        PostingFixture f;
        InventoryStore &s = *f.store;
        f.addRow(s.TPersedian, {"A1", "Kain lama", "10", "4", "6"});
        f.addRow(s.TPenerimaan_, receiptEntry("A1", "Kain katun", "5", "20"));
        f.addRow(s.TPenerimaan_, receiptEntry("B7", "Benang", "3", "15"));

        QStringList listed;
        double listedTotal = 0;
        // The listing callback runs while the entry rows are still in their table, so it can walk
        // them; they are gone once postReceipts returns. The totals add up to 5 × 20 + 3 × 15 =
        // 145.
        postReceipts(s, [&] {
            s.TPenerimaan_.first();
            while (!s.TPenerimaan_.eof()) {
                listed << s.TPenerimaan_KodeBarang->text();
                listedTotal += s.TPenerimaan_TotalHarga->number();
                s.TPenerimaan_.next();
            }
        });

        QCOMPARE(listed, (QStringList{"A1", "B7"}));
        QCOMPARE(listedTotal, 145.0);
        QCOMPARE(f.rows(s.TPersedian), (QStringList{"A1|Kain katun|15|4|11", "B7|Benang|3|0|3"}));
        QCOMPARE(f.rows(s.TPenerimaan),
                 (QStringList{"A1|Kain katun|F-1|CV Benang|" + today + "|5|20|100",
                              "B7|Benang|F-1|CV Benang|" + today + "|3|15|45"}));
        QCOMPARE(s.TPenerimaan_.recordCount(), 0);
    }

    // Two issues of the same item add up: 2 + 3 + 1 = 6 out, leaving 10 - 6 = 4. Unlike a receipt,
    // an issue leaves the stock name alone, while the history keeps the name as typed.
    void issueWorkedExample()
    {
        PostingFixture f;
        InventoryStore &s = *f.store;
        f.addRow(s.TPersedian, {"C3", "Kain", "10", "2", "8"});
        f.addRow(s.TPengeluaran_, issueEntry("C3", "Kain biru", "3"));
        f.addRow(s.TPengeluaran_, issueEntry("C3", "Kain biru", "1"));

        postIssues(s, [] {});

        QCOMPARE(f.rows(s.TPersedian), (QStringList{"C3|Kain|10|6|4"}));
        QCOMPARE(f.rows(s.TPengeluaran),
                 (QStringList{"C3|Kain biru|" + today + "|3", "C3|Kain biru|" + today + "|1"}));
        QCOMPARE(s.TPengeluaran_.recordCount(), 0);
    }

    void receiptEdgeCases_data()
    {
        QTest::addColumn<QStringList>("stock");   // rows of the stock table before Save
        QTest::addColumn<QStringList>("entries"); // "code|name|quantity|price"
        QTest::addColumn<QStringList>("expectedStock");
        QTest::addColumn<int>("historyRows");

        QTest::newRow("two rows for a new item") << QStringList{} << QStringList{"N1|Baru|2|1", "N1|Baru|5|1"}
                                                 << QStringList{"N1|Baru|7|0|7"} << 2;
        QTest::newRow("empty quantity, existing item") << QStringList{"E1|Ada|4|1|3"} << QStringList{"E1|Ada||9"}
                                                       << QStringList{"E1|Ada|4|1|3"} << 1;
        // The new stock row keeps the empty quantity as empty, not 0, while its other two numbers
        // become 0.
        QTest::newRow("empty quantity, new item") << QStringList{} << QStringList{"E2|Kosong||9"}
                                                  << QStringList{"E2|Kosong||0|0"} << 1;
        QTest::newRow("negative quantity") << QStringList{"M1|Minus|2|0|2"} << QStringList{"M1|Minus|-3|1"}
                                           << QStringList{"M1|Minus|-1|0|-1"} << 1;
        QTest::newRow("empty name empties the stock name") << QStringList{"K1|Lama|1|0|1"} << QStringList{"K1||1|1"}
                                                           << QStringList{"K1||2|0|2"} << 1;
        // Only the numbers the receipt touches are filled in: the outgoing quantity stays empty
        // and counts as nothing in the remainder of 4.
        QTest::newRow("empty stock numbers take the quantity") << QStringList{"K2|Nol|||"} << QStringList{"K2|Nol|4|1"}
                                                               << QStringList{"K2|Nol|4||4"} << 1;
        // With nothing to post the stock stays as it was, yet the test still expects the listing
        // to be shown.
        QTest::newRow("empty entry table") << QStringList{"K3|Tetap|1|0|1"} << QStringList{}
                                           << QStringList{"K3|Tetap|1|0|1"} << 0;
    }

    void receiptEdgeCases()
    {
        QFETCH(QStringList, stock);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expectedStock);
        QFETCH(int, historyRows);
        PostingFixture f;
        InventoryStore &s = *f.store;
        for (const QString &row : stock)
            f.addRow(s.TPersedian, row.split(u'|'));
        // split keeps empty parts, so "K1||1|1" still gives four texts and the indexes up to 3 are
        // valid.
        for (const QString &row : entries) {
            const QStringList v = row.split(u'|');
            f.addRow(s.TPenerimaan_, receiptEntry(v[0], v[1], v[2], v[3]));
        }
        bool listingShown = false;
        postReceipts(s, [&] { listingShown = true; });
        QVERIFY(listingShown);
        QCOMPARE(f.rows(s.TPersedian), expectedStock);
        QCOMPARE(s.TPenerimaan.recordCount(), historyRows);
        QCOMPARE(s.TPenerimaan_.recordCount(), 0);
    }

    // An empty price gives a total of 0. Save must then take in the edit still open on the row:
    // the history shows price 2,5 and the recomputed total 4 × 2,5 = 10.
    void lineTotalAndPendingRowAtSave()
    {
        PostingFixture f;
        InventoryStore &s = *f.store;
        f.addRow(s.TPenerimaan_, receiptEntry("P1", "Pita", "4", ""));
        QCOMPARE(s.TPenerimaan_TotalHarga->number(), 0.0);
        // The price typed afterwards is still pending when Save is pressed.
        s.TPenerimaan_.edit();
        s.TPenerimaan_Harga->setText("2,5");
        postReceipts(s, [] {});
        QCOMPARE(f.rows(s.TPenerimaan), (QStringList{"P1|Pita|F-1|CV Benang|" + today + "|4|2,5|10"}));
    }

    // Issues may take stock below zero: 5 - 8 = -3, and an empty stock row less 2 gives -2 with
    // its incoming quantity still empty. An item without a stock row is passed over and does not
    // stop the rows after it.
    void issueEdgeCases()
    {
        PostingFixture f;
        InventoryStore &s = *f.store;
        f.addRow(s.TPersedian, {"S1", "Stok", "5", "0", "5"});
        f.addRow(s.TPersedian, {"S2", "Kosong", "", "", ""});
        f.addRow(s.TPengeluaran_, issueEntry("S1", "Nama lain", "8"));
        f.addRow(s.TPengeluaran_, issueEntry("XX", "Tak ada", "1"));
        f.addRow(s.TPengeluaran_, issueEntry("S2", "Kosong", "2"));

        QStringList listed;
        postIssues(s, [&] { listed = f.rows(s.TPengeluaran_); });

        QCOMPARE(listed.size(), 3); // the unknown item is listed with the others
        QCOMPARE(f.rows(s.TPersedian), (QStringList{"S1|Stok|5|8|-3", "S2|Kosong||2|-2"}));
        QCOMPARE(s.TPengeluaran.recordCount(), 2);
        // The row without a stock row stays, unposted, for the clerk to correct.
        QCOMPARE(f.rows(s.TPengeluaran_), (QStringList{"XX|Tak ada|" + today + "|1"}));
        QVERIFY(!s.TPengeluaran_.isPosted());
    }

    void rowLockedElsewhereFailsThatRowOnly_data()
    {
        QTest::addColumn<bool>("receipts");
        QTest::newRow("receipts") << true;
        QTest::newRow("issues") << false;
    }

    // Another process holds R2, the middle of three rows, so the Save stops there with R1 already
    // posted. The second Save must finish R2 and R3 without posting R1 again.
    void rowLockedElsewhereFailsThatRowOnly()
    {
        QFETCH(bool, receipts);
        PostingFixture f;
        InventoryStore &s = *f.store;
        for (const char *code : {"R1", "R2", "R3"})
            f.addRow(s.TPersedian, {code, "Barang", "10", "0", "10"});
        for (const char *code : {"R1", "R2", "R3"}) {
            if (receipts)
                f.addRow(s.TPenerimaan_, receiptEntry(code, "Barang", "1", "1"));
            else
                f.addRow(s.TPengeluaran_, issueEntry(code, "Barang", "1"));
        }

        QProcess *holder = startChild(this, {"hold", f.place.argument(), "R2"});
        // Waits until the child holds R2; a Save started sooner could post all three rows before
        // the lock exists.
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("ready"));

        bool listingShown = false;
        auto save = [&] {
            if (receipts)
                postReceipts(s, [&] { listingShown = true; });
            else
                postIssues(s, [&] { listingShown = true; });
        };
        QVERIFY_THROWS_EXCEPTION(StoreError, save());
        QVERIFY(!listingShown);

        // R1 posted, R2 untouched (locked), R3 not reached; every entry row still there.
        QCOMPARE(f.rows(s.TPersedian),
                 (QStringList{receipts ? "R1|Barang|11|0|11" : "R1|Barang|10|1|9", "R2|Barang|10|0|10",
                              "R3|Barang|10|0|10"}));
        TTable &history = receipts ? s.TPenerimaan : s.TPengeluaran;
        TTable &entry = receipts ? s.TPenerimaan_ : s.TPengeluaran_;
        // R1 is in the history although its entry row is still in the table, so the next Save has
        // to tell posted rows from unposted ones.
        QCOMPARE(history.recordCount(), 1);
        QCOMPARE(entry.recordCount(), 3);

        // The holder dies; its lock goes with it, and a second Save posts the rest exactly once.
        holder->kill();
        holder->waitForFinished();
        // A server frees the dead holder's lock once it has seen its connection close.
        QVERIFY(s.TPersedian.findKey("R2"));
        // Tries again until the lock is free. The successful try leaves R2 in edit here, and the
        // cancel that follows ends that edit before Save.
        QTRY_VERIFY(editable(s.TPersedian));
        s.TPersedian.cancel();
        save();
        QVERIFY(listingShown);
        QCOMPARE(history.recordCount(), 3);
        QCOMPARE(entry.recordCount(), 0);
        // Each item ends with exactly one unit posted: 10 + 1 = 11 for receipts, 10 - 1 = 9 for
        // issues. A second posting of R1 would show here as 12 or 8.
        for (const QString &row : f.rows(s.TPersedian))
            QVERIFY2(row.endsWith(receipts ? "|11|0|11" : "|10|1|9"), qPrintable(row));
    }

    void copiesPostingAtOnce()
    {
        PostingFixture f;
        InventoryStore &s = *f.store;
        f.addRow(s.TPersedian, {"X1", "Bersama", "1000", "0", "1000"});
        const int rows = 150;
        {
            // Puts the 300 entry rows into one transaction instead of committing each by itself.
            Engine::Transaction bulk(s.engine);
            for (int i = 0; i < rows; ++i) {
                f.addRow(s.TPenerimaan_, receiptEntry("X1", "Bersama", "1", "1"));
                f.addRow(s.TPengeluaran_, issueEntry("X1", "Bersama", "1"));
            }
            bulk.commit();
        }
        // Only the store is closed; the fixture's TestStore lives on and keeps the tables for the
        // children.
        f.store.reset(); // this copy steps aside; three others post at once

        QList<QProcess *> copies;
        // Two copies per mode compete for the same entry rows, and all four update the single
        // stock row X1.
        for (const char *mode : {"receipts", "receipts", "issues", "issues"})
            copies << startChild(this, {mode, f.place.argument()});
        for (QProcess *copy : copies) {
            QVERIFY(copy->waitForFinished(60000));
            // Any StoreError in a child, such as a lock it could not get, would give exit code 2
            // and fail here.
            QCOMPARE(copy->exitCode(), 0);
        }

        f.reopen();
        // 1000 + 150 in, 150 out, 1000 left. A lost update would make these numbers too small, a
        // row posted twice too large; the history counts check the same from the other side.
        QCOMPARE(f.rows(f.store->TPersedian), (QStringList{"X1|Bersama|1150|150|1000"}));
        QCOMPARE(f.store->TPenerimaan.recordCount(), rows);
        QCOMPARE(f.store->TPengeluaran.recordCount(), rows);
        QCOMPARE(f.store->TPenerimaan_.recordCount(), 0);
        QCOMPARE(f.store->TPengeluaran_.recordCount(), 0);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child mode is caught before QTest sees the arguments, which would not know --child.
    // mid(2) drops the program path and the flag, leaving mode, location and the optional item
    // code.
    if (args.size() > 1 && args.at(1) == QLatin1String("--child")) {
        TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        return childMain(args.mid(2));
    }
    TestPosting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_posting.moc"
