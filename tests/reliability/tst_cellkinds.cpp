// Cells of the wrong kind and numbers out of range: a value another tool stored that its field
// cannot read (a text in a DOUBLE column, a blob, an integer or a text that is no date in a
// DATE column, an infinite number) is shown as what it holds, marked, written back unchanged,
// and stops every operation that would read it as a value, naming the table, the row, the field
// and the stored text, with nothing written. No computation gives a field an infinite value.
#include "DataSetReportSource.h"
#include "ForeignWrites.h"
#include "InventoryStore.h"
#include "IssuePosting.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"
#include "StoreSchema.h"
#include "StoredCell.h"
#include "TableColumns.h"
#include "TableFiles.h"
#include "TextForms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

QString scalar(const QString &dir, const QString &table, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(QDir(dir).filePath(TableFiles::fileName(table))).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Every row of the five tables, each value with its stored type: what "nothing written" means
// (a rolled-back row may still leave SQLite's change counter raised in the file's header).
QStringList tablesDump(const QString &dir)
{
    QStringList rows;
    for (const QString &table : StoreSchema::tableNames()) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(QDir(dir).filePath(TableFiles::fileName(table))).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT rowid, * FROM %1").arg(table).toUtf8().constData(), -1, &st,
                           nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QString row = table;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row += QStringLiteral("|%1:%2").arg(sqlite3_column_type(st, i))
                           .arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
            rows << row;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    return rows;
}

// One stock row "K002" (10 in, 4 out, 6 on hand), one receipt entry and one issue entry for it.
void createFolder(const QString &dir)
{
    TableFiles::createAll(dir);
    ForeignWrites::exec(dir, QStringLiteral("tbpersediaan"),
                        QStringLiteral("INSERT INTO tbpersediaan VALUES ('K002', 'Kain Blacu', 10, 4, 6)"));
    ForeignWrites::exec(
        dir, QStringLiteral("tbpenerimaan_"),
        QStringLiteral(
            "INSERT INTO tbpenerimaan_ VALUES ('K002', 'Kain Blacu', 'F-1', 'CV', '2026-12-01', 5, 2, 10, NULL)"));
    ForeignWrites::exec(dir, QStringLiteral("tbpengeluaran_"),
            QStringLiteral("INSERT INTO tbpengeluaran_ VALUES ('K002', 'Kain Blacu', '2026-12-02', 1, NULL)"));
}

QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const StoreError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestCellKinds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each cell is put into a folder that posts cleanly otherwise; the Save that would read it
    // fails with the row's own message and leaves all five files as they were.
    void unreadableCellStopsSaveAndWritesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // an SQL literal
        QTest::addColumn<bool>("receipts");  // which Save reads it
        QTest::addColumn<QString>("message");

        QTest::newRow("text in stock double")
            << "tbpersediaan"
            << "Stock Akhir"
            << "'12,5'" << true
            << "TPersedian: tbpersediaan.db, row 'K002': field 'Stock Akhir' holds '12,5', which is not a Float value";
        QTest::newRow("infinite stock") << "tbpersediaan"
                                        << "Banyak Barang Keluar"
                                        << "-9e999" << false
                                        << "TPersedian: tbpersediaan.db, row 'K002': field 'Banyak Barang Keluar' "
                                           "holds '-Inf', which is not a Float value";
        QTest::newRow("blob in entry quantity") << "tbpenerimaan_"
                                                << "Banyak Barang Masuk"
                                                << "X'00FF'" << true
                                                << "TPenerimaan_: tbpenerimaan_.db, row 1 (Kode Barang 'K002'): field "
                                                   "'Banyak Barang Masuk' holds 'X'00FF'', which is not a Float value";
        QTest::newRow("text in entry price") << "tbpenerimaan_"
                                             << "Harga"
                                             << "'dua'" << true
                                             << "TPenerimaan_: tbpenerimaan_.db, row 1 (Kode Barang 'K002'): field "
                                                "'Harga' holds 'dua', which is not a Float value";
        QTest::newRow("text that is no date") << "tbpengeluaran_"
                                              << "Tgl Barang Keluar"
                                              << "'notadate'" << false
                                              << "TPengeluaran_: tbpengeluaran_.db, row 1 (Kode Barang 'K002'): field "
                                                 "'Tgl Barang Keluar' holds 'notadate', which is not a Date value";
        QTest::newRow("ISO text of no day") << "tbpengeluaran_"
                                            << "Tgl Barang Keluar"
                                            << "'2026-13-45'" << false
                                            << "TPengeluaran_: tbpengeluaran_.db, row 1 (Kode Barang 'K002'): field "
                                               "'Tgl Barang Keluar' holds '2026-13-45', which is not a Date value";
        QTest::newRow("ISO text past the month's end") << "tbpengeluaran_"
                                                       << "Tgl Barang Keluar"
                                                       << "'2026-02-30'" << false
                                                       << "TPengeluaran_: tbpengeluaran_.db, row 1 (Kode Barang "
                                                          "'K002'): field 'Tgl Barang Keluar' holds '2026-02-30', "
                                                          "which is not a Date value";
        QTest::newRow("integer in date") << "tbpenerimaan_"
                                         << "Tgl.Penerimaan"
                                         << "20260101" << true
                                         << "TPenerimaan_: tbpenerimaan_.db, row 1 (Kode Barang 'K002'): field "
                                            "'Tgl.Penerimaan' holds '20260101', which is not a Date value";
        QTest::newRow("blob in text") << "tbpengeluaran_"
                                      << "Kode Barang"
                                      << "X'4B303032'" << false
                                      << "TPengeluaran_: tbpengeluaran_.db, row 1 (Kode Barang '\u00ABK002\u00BB'): "
                                         "field 'Kode Barang' holds 'K002', which is not a String value";
    }
    void unreadableCellStopsSaveAndWritesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, receipts);
        QFETCH(QString, message);
        QTemporaryDir dir;
        createFolder(dir.path());
        ForeignWrites::exec(dir.path(), table,
                            QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, TableColumns::quoted(column), stored));
        const QStringList before = tablesDump(dir.path());

        InventoryStore store(dir.path());
        store.open();
        installLineTotalRule(store);
        const QString failure = failureOf([&] {
            if (receipts)
                postReceipts(store, [] {});
            else
                postIssues(store, [] {});
        });
        QCOMPARE(failure, message);
        store.close();
        QCOMPARE(tablesDump(dir.path()), before);
    }

    // Shown as what it holds, marked, by the grid's rows, the field and the reports; an edit of
    // another field of the row writes the cell back exactly as it was stored.
    void unreadableCellShownMarkedAndKept()
    {
        QTemporaryDir dir;
        createFolder(dir.path());
        ForeignWrites::exec(dir.path(), QStringLiteral("tbpersediaan"),
                            QStringLiteral("UPDATE tbpersediaan SET \"Stock Akhir\" = '12,5'"));
        InventoryStore store(dir.path());
        store.open();
        TField &onHand = *store.TPersedianStockAkhir;
        QCOMPARE(store.TPersedian.displayText(0, onHand.index()), QStringLiteral("\u00AB12,5\u00BB"));
        QCOMPARE(onHand.displayText(), QStringLiteral("\u00AB12,5\u00BB"));
        QVERIFY(!onHand.isNull());
        QVERIFY_THROWS_EXCEPTION(CellKindError, onHand.text());
        QVERIFY_THROWS_EXCEPTION(CellKindError, onHand.number());
        DataSetReportSource report(store.TPersedian);
        QCOMPARE(report.displayText(QStringLiteral("Stock Akhir")), QStringLiteral("\u00AB12,5\u00BB"));
        QVERIFY_THROWS_EXCEPTION(CellKindError, report.number(QStringLiteral("Stock Akhir"))); // a sum

        store.TPersedian.edit();
        store.TPersedianNamaBarang->setText(QStringLiteral("Kain Blacu Baru"));
        store.TPersedian.post();
        QCOMPARE(scalar(dir.path(), QStringLiteral("tbpersediaan"),
                        QStringLiteral("SELECT typeof(\"Stock Akhir\") || ':' || \"Stock Akhir\" || ':' || \"Nama "
                                       "Barang\" FROM tbpersediaan")),
                 QStringLiteral("text:12,5:Kain Blacu Baru"));
    }

    // A result beyond a double's range fails at its row with the computation; nothing infinite
    // is ever set, and the Save writes nothing.
    void outOfRangeRefused()
    {
        QTemporaryDir dir;
        createFolder(dir.path());
        InventoryStore store(dir.path());
        store.open();
        installLineTotalRule(store);

        store.TPenerimaan_.append();
        store.TPenerimaan_KodeBarang->setText(QStringLiteral("K009"));
        store.TPenerimaan_BanyakBarangMasuk->setText(QStringLiteral("1e308"));
        store.TPenerimaan_Harga->setText(QStringLiteral("1E308"));
        QCOMPARE(failureOf([&] { store.TPenerimaan_.post(); }),
                 QStringLiteral("Total Harga: 1E308 \u00D7 1E308 is out of range"));
        store.TPenerimaan_.cancel();
        QCOMPARE(failureOf([&] { store.TPenerimaan_.edit(); store.TPenerimaan_Harga->setNumber(qInf()); }),
                 QStringLiteral("Harga: INF is out of range"));
        QCOMPARE(failureOf([&] { store.TPenerimaan_Harga->setNumber(qQNaN()); }),
                 QStringLiteral("Harga: NAN is out of range"));
        store.TPenerimaan_.cancel();
        store.close();

        ForeignWrites::exec(dir.path(), QStringLiteral("tbpersediaan"),
                            QStringLiteral("UPDATE tbpersediaan SET \"Banyak Barang Masuk\" = 1.7e308"));
        ForeignWrites::exec(dir.path(), QStringLiteral("tbpenerimaan_"),
                            QStringLiteral("UPDATE tbpenerimaan_ SET \"Banyak Barang Masuk\" = 1e308"));
        const QStringList before = tablesDump(dir.path());
        store.open();
        QCOMPARE(failureOf([&] { postReceipts(store, [] {}); }),
                 QStringLiteral("Banyak Barang Masuk: 1.7E308 + 1E308 is out of range"));
        store.close();
        QCOMPARE(tablesDump(dir.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestCellKinds)
#include "tst_cellkinds.moc"
