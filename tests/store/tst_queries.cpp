// Report queries and statement objects: the statements the program sends, parsed and run
// against a small table folder, the clear-down that spares unposted entry rows, and the
// object's SQL text.
#include "InventoryStore.h"
#include "StoreFixture.h"
#include "TextForms.h"

#include <QTest>

using namespace StoreFixture;

class TestQueries : public QObject {
    Q_OBJECT

    TestStore place;
    std::unique_ptr<InventoryStore> store;

    static QStringList codes(TDataSet &set)
    {
        QStringList list;
        for (set.first(); !set.eof(); set.next())
            list << set.fields().front()->text();
        return list;
    }
    static void setSql(TQuery &query, const QStringList &lines)
    {
        query.clearSql();
        for (const QString &line : lines)
            query.addSql(line);
    }

private slots:
    void initTestCase()
    {
        TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        place.createAll();
        place.sql("tbpenerimaan", "INSERT INTO tbpenerimaan VALUES "
                                 "('A1','a','F1','O''Brien','2025-12-31',1,2,2),"
                                 "('B2','b','F2','s','2026-01-01',1,2,2),"
                                 "('C3','c','F3','s','2026-01-15',1,2,2),"
                                 "('D4','d','F4','s','2026-01-31',1,2,2),"
                                 "('E5','e','F5','s','2026-02-01',1,2,2)");
        place.sql("tbpengeluaran", "INSERT INTO tbpengeluaran VALUES ('A1','a','2026-01-10',1),('B2','b','2026-03-10',1)");
        store = std::make_unique<InventoryStore>(place.location());
        store->open();
    }
    void cleanupTestCase() { store.reset(); }

    void reportSelections_data()
    {
        QTest::addColumn<bool>("issues");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("start-up text") << false << QStringList{"Select * From tbPenerimaan"} << QStringList{"A1", "B2", "C3", "D4", "E5"};
        QTest::newRow("receipt range, both ends included")
            << false << QStringList{"Select * From tbPenerimaan", "Where tbPenerimaan.\"Tgl.Penerimaan\" Between '01/01/2026'", "and '31/01/2026'"}
            << QStringList{"B2", "C3", "D4"};
        QTest::newRow("issue range, quote right after Between")
            << true << QStringList{"Select * From tbPengeluaran", "Where tbPengeluaran.\"tgl barang keluar\" Between'01/01/2026'", "and '31/01/2026'"}
            << QStringList{"A1"};
        QTest::newRow("quote inside a literal")
            << false << QStringList{"Select * From tbPenerimaan", "Where \"Nama Suplier\" = 'O''Brien'"} << QStringList{"A1"};
        QTest::newRow("empty range") << false << QStringList{"Select * From tbPenerimaan", "Where tbPenerimaan.\"Tgl.Penerimaan\" Between '01/03/2026'", "and '31/01/2026'"}
                                     << QStringList{};
    }
    void reportSelections()
    {
        QFETCH(bool, issues);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, codes);
        TQuery &query = issues ? store->SPengeluaran : store->SPenerimaan;
        setSql(query, lines);
        query.open();
        QCOMPARE(query.recordCount(), codes.size());
        QCOMPARE(TestQueries::codes(query), codes);
        QVERIFY(!query.canModify());
        query.close();
    }

    void sqlTextEndsEveryLineWithCrLfAndAChangeCloses()
    {
        TQuery &query = store->SPenerimaan;
        setSql(query, {"Select * From tbPenerimaan", "Where \"Kode Barang\" = 'A1'"});
        QCOMPARE(query.sqlText(), QString("Select * From tbPenerimaan\r\nWhere \"Kode Barang\" = 'A1'\r\n"));
        query.open();
        QVERIFY(query.active());
        query.addSql("");
        QVERIFY(!query.active());
    }

    void refusedStatementLeavesTheQueryClosed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no such table") << "Select * From tbNothing";
        QTest::newRow("not a date") << "Select * From tbPenerimaan Where \"Tgl.Penerimaan\" = 'soon'";
        QTest::newRow("garbage") << "Select From";
    }
    void refusedStatementLeavesTheQueryClosed()
    {
        QFETCH(QString, text);
        TQuery &query = store->SPenerimaan;
        setSql(query, {text});
        try {
            query.open();
            QFAIL("statement went through");
        } catch (const StoreError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(!query.active());
    }

    void clearDownRemovesOnlyPostedEntryRowsWhenAskedTo()
    {
        TTable &entry = store->TPenerimaan_;
        for (const QString &code : {"A1", "B2", "C3"}) {
            entry.append();
            store->TPenerimaan_KodeBarang->setText(code);
            entry.post();
        }
        entry.first();
        entry.markPosted();
        entry.next();
        entry.next();
        entry.markPosted();
        setSql(store->SqlPenerimaan, {"Delete From TbPenerimaan_"});
        store->SqlPenerimaan.runOnPostedRows();
        entry.refresh();
        QCOMPARE(codes(entry), QStringList{"B2"});
        QVERIFY(!entry.isPosted());
        // Run as written, the same text removes every row.
        store->SqlPenerimaan.run();
        entry.refresh();
        QCOMPARE(codes(entry), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestQueries)
#include "tst_queries.moc"
