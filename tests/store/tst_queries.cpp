// Report queries and statement objects: the statements the program sends, parsed and run
// against a small table folder, the clear-down that spares unposted entry rows, and the
// object's SQL text; and numbers the files cannot hold, kept alike by every store.
#include "InventoryStore.h"
#include "SqlStatement.h"
#include "StoreFixture.h"
#include "TableColumns.h"
#include "TextForms.h"

#include <QTest>
#include <cmath>

using namespace StoreFixture;

// Runs statements through the store's query objects and compares the codes of the rows that come
// back. Two stores are filled once in initTestCase() and shared by the tests: one with plain
// receipts and issues for the report ranges, one with mixed values for the comparison rules. Tests
// that write use the entry table, which they empty again, or a store of their own, so the shared
// rows stay as the expected lists assume.
class TestQueries : public QObject {
    Q_OBJECT

    TestStore place;
    std::unique_ptr<InventoryStore> store;
    TestStore mixedPlace; // rows of every kind of value, NaN among them
    std::unique_ptr<InventoryStore> mixed;

    // Walks an open set from its first row to the end and collects the first field, which is the
    // item code in the tables used here. The set is left at its end.
    static QStringList codes(TDataSet &set)
    {
        QStringList list;
        for (set.first(); !set.eof(); set.next())
            list << set.fields().front()->text();
        return list;
    }
    // Clears the old text first, since the query objects are shared and keep their lines from one
    // test to the next.
    static void setSql(TQuery &query, const QStringList &lines)
    {
        query.clearSql();
        for (const QString &line : lines)
            query.addSql(line);
    }

private slots:
    void initTestCase()
    {
        // British English writes the day first, as the date literals below do: '31/01/2026' has no
        // reading with the month first.
        TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        place.createAll();
        // The dates sit on and just outside the edges of January: B2 and D4 fall on its first and
        // last day, A1 and E5 one day before and after.
        place.sql("tbpenerimaan", "INSERT INTO tbpenerimaan VALUES "
                                 "('A1','a','F1','O''Brien','2025-12-31',1,2,2),"
                                 "('B2','b','F2','s','2026-01-01',1,2,2),"
                                 "('C3','c','F3','s','2026-01-15',1,2,2),"
                                 "('D4','d','F4','s','2026-01-31',1,2,2),"
                                 "('E5','e','F5','s','2026-02-01',1,2,2)");
        place.sql("tbpengeluaran",
                  "INSERT INTO tbpengeluaran VALUES ('A1','a','2026-01-10',1),('B2','b','2026-03-10',1)");
        store = std::make_unique<InventoryStore>(place.location());
        store->open();

        mixedPlace.createAll();
        // The codes 'B%' and 'b_' contain LIKE wildcards as plain data, and supplier ' 5 ' is a
        // number wrapped in blanks. %1 is the Harga of row b_.
        const QString rows =
            "INSERT INTO tbpenerimaan VALUES ('A1','Kain','10',' 5 ','2026-01-15',2,0.5,1),"
            "('a2','kain merah','9','x','2026-02-01',9,1e20,NULL),"
            "('B%',NULL,'2.0','\u00C4',NULL,NULL,1.5e-7,2.5),('b_','KAIN','a\\bc','6','2025-12-31',7,%1,100)";
        // 9e999 overflows to infinity, and infinity minus infinity gives NaN in SQLite's
        // arithmetic; the second text writes the same value as the server's 'NaN' literal.
        mixedPlace.sql("tbpenerimaan", rows.arg("9e999-9e999"), rows.arg("'NaN'"));
        mixed = std::make_unique<InventoryStore>(mixedPlace.location());
        mixed->open();
    }
    void cleanupTestCase()
    {
        // The stores go before the TestStore objects whose tables they have open.
        store.reset();
        mixed.reset();
    }

    void reportSelections_data()
    {
        QTest::addColumn<bool>("issues");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("start-up text") << false << QStringList{"Select * From tbPenerimaan"}
                                       << QStringList{"A1", "B2", "C3", "D4", "E5"};
        QTest::newRow("receipt range, both ends included")
            << false
            << QStringList{"Select * From tbPenerimaan", "Where tbPenerimaan.\"Tgl.Penerimaan\" Between '01/01/2026'",
                           "and '31/01/2026'"}
            << QStringList{"B2", "C3", "D4"};
        // With no blank after Between, the word has to end where the quote begins.
        QTest::newRow("issue range, quote right after Between")
            << true
            << QStringList{"Select * From tbPengeluaran",
                           "Where tbPengeluaran.\"tgl barang keluar\" Between'01/01/2026'", "and '31/01/2026'"}
            << QStringList{"A1"};
        // The doubled quote stands for one, so the literal is O'Brien, the supplier of A1.
        QTest::newRow("quote inside a literal")
            << false << QStringList{"Select * From tbPenerimaan", "Where \"Nama Suplier\" = 'O''Brien'"}
            << QStringList{"A1"};
        // The lower bound, 1 March, lies after the upper one, 31 January; such a range selects
        // nothing and is no error.
        QTest::newRow("empty range") << false
                                     << QStringList{"Select * From tbPenerimaan",
                                                    "Where tbPenerimaan.\"Tgl.Penerimaan\" Between '01/03/2026'",
                                                    "and '31/01/2026'"}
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
        // The class name is needed because QFETCH declares a local variable called codes that
        // hides the function.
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
        // Even an empty line counts as a change of the text and closes the open query.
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
            // Reached only if open() did not throw; the macro then records the failure and
            // returns.
            QFAIL("statement went through");
        } catch (const StoreError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(!query.active());
    }

    void clearDownRemovesOnlyPostedEntryRowsWhenAskedTo()
    {
        TTable &entry = store->TPenerimaan_;
        for (const char *code : {"A1", "B2", "C3"}) {
            entry.append();
            store->TPenerimaan_KodeBarang->setText(code);
            entry.post();
        }
        entry.first();
        entry.markPosted();
        entry.next();
        // Two steps lead from A1 past B2 to C3, so the unposted row lies between two posted ones.
        entry.next();
        entry.markPosted();
        // The text has no condition of its own, so sparing B2 is entirely the work of
        // runOnPostedRows().
        setSql(store->SqlPenerimaan, {"Delete From TbPenerimaan_"});
        store->SqlPenerimaan.runOnPostedRows({});
        // The rows were deleted by a statement and not through this table object, so it must read
        // them again.
        entry.refresh();
        QCOMPARE(codes(entry), QStringList{"B2"});
        QVERIFY(!entry.isPosted());
        // Run as written, the same text removes every row.
        store->SqlPenerimaan.run();
        entry.refresh();
        QCOMPARE(codes(entry), QStringList());
    }

    // Statements whose meaning rests on SQLite's rules (numbers and texts compared, LIKE on
    // numbers and dates, ASCII case folding, no escape character, NULL first in the order)
    // select the same rows on every store, in the same order.
    void sameRowsOnEveryStore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        const QString from = "Select * From tbPenerimaan Where ";
        // 1e20 has the text 1.0e+20, which is what the pattern is matched against.
        QTest::newRow("LIKE on a number's text") << from + "Harga Like '1.0e%'" << QStringList{"a2"};
        QTest::newRow("LIKE on a small number") << from + "Harga Like '%e-07'" << QStringList{"B%"};
        QTest::newRow("LIKE on a fraction") << from + "Harga Like '0.5'" << QStringList{"A1"};
        // The literal is expected to read as '2.0', not '2'; the condition uses no column, so it
        // holds for every row.
        QTest::newRow("LIKE on a number literal") << from + "2 Like '2.0'" << QStringList{"A1", "a2", "B%", "b_"};
        QTest::newRow("LIKE on a date's ISO text") << from + "\"Tgl.Penerimaan\" Like '2026-01%'" << QStringList{"A1"};
        QTest::newRow("LIKE folds ASCII letters")
            << from + "\"Nama Barang\" Like 'kain%'" << QStringList{"A1", "a2", "b_"};
        QTest::newRow("LIKE folds no other letter") << from + "\"Nama Suplier\" Like '\u00E4'" << QStringList{};
        // The pattern is a\% and matches a\bc because the backslash is an ordinary character; as
        // an escape it would make the percent sign literal.
        QTest::newRow("LIKE has no escape") << from + "\"No.Faktur\" Like 'a\\%'" << QStringList{"b_"};
        QTest::newRow("LIKE's _ and letter case") << from + "\"Kode Barang\" Like 'b_'" << QStringList{"B%", "b_"};
        // 'Kain' and 'KAIN' match and drop out, and B% has no name, which makes the condition
        // NULL; 'kain merah' remains.
        QTest::newRow("NOT LIKE skips NULL") << from + "\"Nama Barang\" Not Like 'kain'" << QStringList{"a2"};
        QTest::newRow("numbers compare as numbers") << from + "2 < 10" << QStringList{"A1", "a2", "B%", "b_"};
        // 'B' is byte 66 and 'a' is 97, though a dictionary puts a first; '2' beats '10' on the
        // first byte.
        QTest::newRow("texts compare byte by byte")
            << from + "'B' < 'a' And '2' > '10'" << QStringList{"A1", "a2", "B%", "b_"};
        QTest::newRow("a number is no text") << from + "1 = '1'" << QStringList{};
        QTest::newRow("text column read as a number")
            << from + "\"No.Faktur\" = \"Banyak Barang Masuk\"" << QStringList{"a2"};
        // A supplier that reads as a number is compared as one: ' 5 ' is 5, above 0.5. 'x' stays
        // text and so ranks above even 1e20. Row b_ drops out because its Harga is NULL.
        QTest::newRow("a text sorts after a number")
            << from + "\"Nama Suplier\" > Harga" << QStringList{"A1", "a2", "B%"};
        QTest::newRow("a date sorts after a number") << from + "\"Tgl.Penerimaan\" > Harga" << QStringList{"A1", "a2"};
        // The supplier is again read as a number where possible. Date 2025-12-31 passes against
        // '6' because a date ranks above the number 6; as plain texts '2' would come before '6'
        // and b_ would be lost.
        QTest::newRow("date against a text column")
            << from + "\"Tgl.Penerimaan\" > \"Nama Suplier\"" << QStringList{"A1", "b_"};
        QTest::newRow("number meets a text column")
            << from + "1 Between Harga And \"No.Faktur\"" << QStringList{"A1", "B%"};
        // One literal is compared in two ways. Against ' 5 ' it is text, and '0' sorts after a
        // blank; against 0.5 it is the number 0.25. As a number on both sides it would fail, 0.25
        // being below 5.
        QTest::newRow("text literal meets a number column")
            << from + "'0.25' Between \"Nama Suplier\" And Harga" << QStringList{"A1"};
        // The inner comparison is true for A1 and a2 and NULL for the others, and NOT turns NULL
        // into NULL, not into true.
        QTest::newRow("NOT of NULL") << from + "Not (\"Tgl.Penerimaan\" > Harga)" << QStringList{};
        QTest::newRow("NaN is NULL") << from + "Harga Is Null" << QStringList{"b_"};
        QTest::newRow("NULL sorts first")
            << "Select * From tbPenerimaan Order By Harga" << QStringList{"b_", "B%", "A1", "a2"};
        QTest::newRow("NULL sorts last descending")
            << "Select * From tbPenerimaan Order By Harga Desc" << QStringList{"a2", "A1", "B%", "b_"};
        QTest::newRow("texts sort byte by byte")
            << "Select * From tbPenerimaan Order By \"Kode Barang\"" << QStringList{"A1", "B%", "a2", "b_"};
    }
    void sameRowsOnEveryStore()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        setSql(mixed->SPenerimaan, {text});
        try {
            mixed->SPenerimaan.open();
        } catch (const StoreError &e) {
            // Puts the store's own message in the test report.
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(TestQueries::codes(mixed->SPenerimaan), codes);
        mixed->SPenerimaan.close();
    }

    // SQLite keeps a NaN as NULL, so the files never hold one; the server must keep and show
    // it the same, whether the store binds one or another program wrote one. Infinities stay.
    void nanIsKeptAsNullAndInfinityAsItself()
    {
        // This test adds rows, so it works on a store apart from the shared ones.
        TestStore own;
        own.createAll();
        own.sql(
            "tbpengeluaran",
            "INSERT INTO tbpengeluaran VALUES ('N1','n',NULL,9e999-9e999),('P1','p',NULL,9e999),('M1','m',NULL,-9e999)",
            "INSERT INTO tbpengeluaran VALUES "
            "('N1','n',NULL,'NaN'),('P1','p',NULL,'Infinity'),('M1','m',NULL,'-Infinity')");
        InventoryStore s(own.location());
        s.open();
        {
            // The block ends the statement and then the transaction before the table is read again
            // below.
            Engine::Transaction tx(s.engine);
            SqlStatement insert(
                s.engine.handle(),
                QStringLiteral(
                    "INSERT INTO %1.tbpengeluaran (\"Kode Barang\", \"Banyak Barang Keluar\") VALUES (?1, ?2)")
                    .arg(TableColumns::quoted(s.engine.schemaOf("tbpengeluaran"))));
            insert.bind(1, QStringLiteral("N2"));
            // Covers a NaN bound by the program itself, next to N1, which plain SQL wrote.
            insert.bind(2, std::nan(""));
            insert.run();
            tx.commit();
        }
        s.TPengeluaran.refresh();
        QStringList shown;
        // A NULL shows as empty text, so a row that held NaN ends right after its equals sign.
        for (s.TPengeluaran.first(); !s.TPengeluaran.eof(); s.TPengeluaran.next())
            shown << s.TPengeluaranKodeBarang->text() + u'=' + s.TPengeluaranBanyakBarangKeluar->displayText();
        QCOMPARE(shown, QStringList({"N1=", "P1=\u00ABInf\u00BB", "M1=\u00AB-Inf\u00BB", "N2="}));
        // An empty display alone would not prove a NULL; the condition checks that N1 and N2 are
        // NULL to a query as well.
        setSql(s.SPengeluaran, {"Select * From tbPengeluaran Where \"Banyak Barang Keluar\" Is Null"});
        s.SPengeluaran.open();
        QCOMPARE(codes(s.SPengeluaran), QStringList({"N1", "N2"}));
    }
};

QTEST_GUILESS_MAIN(TestQueries)
#include "tst_queries.moc"
