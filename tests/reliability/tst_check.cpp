// inventory-cli check on stores that open but that a Save or a report would fail on: each
// finding named on its own line, the exit status non-zero; a sound store passes. On files and on
// the server; a value of the wrong kind in a column is something only a file can hold.
#include "CliRun.h"
#include "TestStore.h"

#include <QRegularExpression>
#include <QtTest>

class TestCheck : public QObject {
    Q_OBJECT

private slots:
    void checkNamesWhatSaveWouldFailOn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");       // run on the demo tables
        QTest::addColumn<QString>("serverSql"); // the same on the server where it differs; "-": none can
        QTest::addColumn<QString>("finding");   // empty: the store passes; on the server, each
                                                // "tb….db" names the table in the test's schema

        const QString onlyFiles = "-";
        QTest::newRow("demo tables") << "tbpersediaan" << "SELECT 1" << "" << "";
        QTest::newRow("text in a double")
            << "tbpersediaan" << "UPDATE tbpersediaan SET \"Stock Akhir\" = '12,5' WHERE \"Kode Barang\" = 'K002'" << onlyFiles
            << "TPersedian: tbpersediaan.db, row 'K002': field 'Stock Akhir' holds '12,5', which is not a Float value.";
        QTest::newRow("date that is no date")
            << "tbpengeluaran" << "UPDATE tbpengeluaran SET \"Tgl Barang Keluar\" = '2026-13-45' WHERE rowid = 1" << onlyFiles
            << "TPengeluaran: tbpengeluaran.db, row 1 (Kode Barang 'B001'): field 'Tgl Barang Keluar' holds '2026-13-45', which is not a Date value.";
        QTest::newRow("stock on hand off")
            << "tbpersediaan" << "UPDATE tbpersediaan SET \"Stock Akhir\" = 1 WHERE \"Kode Barang\" = 'K003'" << ""
            << "tbpersediaan.db, row 'K003': \"Stock Akhir\" 1 is not \"Banyak Barang Masuk\" 180 minus \"Banyak Barang Keluar\" 60.";
        // Whoever writes a cell must not drive the terminal that shows it, nor flood it.
        QTest::newRow("date of 100,000 characters with control characters")
            << "tbpengeluaran"
            << "UPDATE tbpengeluaran SET \"Tgl Barang Keluar\" = char(27) || '[31m' || hex(zeroblob(50000)) || char(7) WHERE rowid = 1"
            << onlyFiles
            << "field 'Tgl Barang Keluar' holds '\\x1b[31m00000000000000000000000000000000000\u2026', which is not a Date value.";
        QTest::newRow("item code with control characters")
            << "tbpersediaan" << "UPDATE tbpersediaan SET \"Kode Barang\" = char(27) || '[2J' || char(7), \"Stock Akhir\" = 1 WHERE \"Kode Barang\" = 'K003'"
            << "UPDATE tbpersediaan SET \"Kode Barang\" = chr(27) || '[2J' || chr(7), \"Stock Akhir\" = 1 WHERE \"Kode Barang\" = 'K003'"
            << "tbpersediaan.db, row '\\x1b[2J\\x07': \"Stock Akhir\" 1 is not \"Banyak Barang Masuk\" 180 minus \"Banyak Barang Keluar\" 60.";
        QTest::newRow("stock and history disagree")
            << "tbpenerimaan" << "DELETE FROM tbpenerimaan WHERE \"No.Faktur\" = 'F-0101'" << ""
            << "the stock's \"Banyak Barang Masuk\" total 1865 is not the receipt history's total 1665.";
        QTest::newRow("stock without key, codes twice")
            << "tbpersediaan"
            << "DROP TABLE tbpersediaan; CREATE TABLE tbpersediaan (\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), "
               "\"Banyak Barang Masuk\" DOUBLE, \"Banyak Barang Keluar\" DOUBLE, \"Stock Akhir\" DOUBLE); "
               "INSERT INTO tbpersediaan VALUES ('A1', 'a', 1, 0, 1), ('A1', 'b', 2, 0, 2)"
            << "DROP TABLE tbpersediaan; CREATE TABLE tbpersediaan (\"Kode Barang\" varchar(5), \"Nama Barang\" varchar(20), "
               "\"Banyak Barang Masuk\" double precision, \"Banyak Barang Keluar\" double precision, \"Stock Akhir\" double precision, "
               "rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE); "
               "INSERT INTO tbpersediaan VALUES ('A1', 'a', 1, 0, 1), ('A1', 'b', 2, 0, 2)"
            << "tbpersediaan.db has no unique index on \"Kode Barang\"; a Save fails with \"TPersedian: No index currently active\"\n"
               "tbpersediaan.db: item code 'A1' is on more than one row.";
        QTest::newRow("history with an extra NOT NULL column")
            << "tbpengeluaran"
            << "DROP TABLE tbpengeluaran; CREATE TABLE tbpengeluaran (\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), "
               "\"Tgl Barang Keluar\" DATE, \"Banyak Barang Keluar\" DOUBLE, \"Gudang\" VARCHAR(5) NOT NULL)"
            << "DROP TABLE tbpengeluaran; CREATE TABLE tbpengeluaran (\"Kode Barang\" varchar(5), \"Nama Barang\" varchar(20), "
               "\"Tgl Barang Keluar\" date, \"Banyak Barang Keluar\" double precision, \"Gudang\" varchar(5) NOT NULL, "
               "rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE)"
            << "tbpengeluaran.db: column \"Gudang\" is NOT NULL without a default; every row a Save writes leaves it empty and is refused.";
    }
    void checkNamesWhatSaveWouldFailOn()
    {
        QFETCH(QString, table);
        QFETCH(QString, sql);
        QFETCH(QString, serverSql);
        QFETCH(QString, finding);
        if (TestStore::onServer() && serverSql == u"-")
            QSKIP("a server column holds values of its own kind only");
        TestStore place;
        if (TestStore::onServer())
            finding.replace(QRegularExpression("(tb\\w+)\\.db"), place.schema() + ".\\1");
        QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
        place.sql(table, sql, serverSql);
        const CliRun check = cli(place.commandLine({"check"}));
        const QString err = check.err.trimmed();
        QCOMPARE(check.exitCode, finding.isEmpty() ? 0 : 1);
        if (finding.isEmpty())
            QCOMPARE(err, QString());
        else
            QVERIFY2(err.contains(finding), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
