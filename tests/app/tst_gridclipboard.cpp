// Rows between the grids and a spreadsheet through the clipboard, in the real window: Ctrl+C
// copies tab-separated lines of what a grid shows, Ctrl+V appends pasted lines as new rows of
// the entry and stock grids or refuses the whole paste in the failure box, and inside the cell
// editor both keys stay the editor's.
#include "AppFixture.h"
#include "InventoryApplication.h"
#include "Program.h"
#include "TDBGrid.h"

#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

class TestGridClipboard : public QObject {
    Q_OBJECT

private slots:
    void copyCurrentRow();
    void copiedFormulasAndDecimalsPasteBack();
    void pasteAppendsRows_data();
    void pasteAppendsRows();
    void refusedPasteChangesNothing_data();
    void refusedPasteChangesNothing();
    void editorKeepsItsPaste();
};

namespace {

const QList<QStringList> receiptEntries = {
    {"K001", "Kain \"Putih\"", "F-1", "PT. Sinar", "20/12/2026", "2.5", "1000", ""},
    {"K002", "Kain Blacu", "F-2", "CV. Maju", "21/12/2026", "3", "10", ""}};
const QList<QStringList> stock = {{"K001", "Kain Putih", "10", "4", "6"}};

} // namespace

void TestGridClipboard::copyCurrentRow()
{
    TestTables folder;
    folder.addRows(&InventoryStore::TPenerimaan_, receiptEntries);
    auto f = makeWindow(folder);
    f->PenerimaanBarang1->trigger();
    f->DBGrid1->setFocus();
    typeIntoWindow(f.get(), "Down C-c");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("K002\tKain Blacu\tF-2\tCV. Maju\t21/12/2026\t3\t10\t\r\n"));
    typeIntoWindow(f.get(), "Up C-c");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("K001\t\"Kain \"\"Putih\"\"\"\tF-1\tPT. Sinar\t20/12/2026\t2.5\t1000\t\r\n"));
    // What was copied pastes back as the same row, its line total set as a post of the grid sets it.
    typeIntoWindow(f.get(), "C-v");
    const QStringList rows = folder.rows(&InventoryStore::TPenerimaan_);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(2), rows.at(0) + "2500");
}

void TestGridClipboard::copiedFormulasAndDecimalsPasteBack()
{
    // Texts a spreadsheet would run as formulas go out after an apostrophe, numbers with three
    // decimals with a fourth; negative numbers as they are; and the paste reads them back.
    TestTables folder;
    folder.addRows(&InventoryStore::TPenerimaan_, {{"K009", "=2+5", "@F", "-x", "20/12/2026", "1.234", "-2", ""}});
    auto f = makeWindow(folder);
    f->PenerimaanBarang1->trigger();
    f->DBGrid1->setFocus();
    typeIntoWindow(f.get(), "C-c");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("K009\t'=2+5\t'@F\t'-x\t20/12/2026\t1.2340\t-2\t\r\n"));
    BoxAnswerer answerer;
    typeIntoWindow(f.get(), "C-v");
    QCOMPARE(answerer.texts, QStringList());
    const QStringList rows = folder.rows(&InventoryStore::TPenerimaan_);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1), rows.at(0) + "-2.468");
}

void TestGridClipboard::pasteAppendsRows_data()
{
    QTest::addColumn<bool>("stockGrid");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("added");
    // A spreadsheet's lines: ISO and local dates, "." numbers, a quoted line break, fewer
    // values than columns, and the header line when it was copied along.
    QTest::newRow("receipt entries")
        << false
        << "K003\tBenang\tF-3\tUD. Warna\t2026-12-22\t4\t2.5\r\n"
           "K004\t\"Dua\nbaris\"\tF-4\tPT. Indo\t23/12/2026\t1\t7\r\nK005\tKapas\r\n"
        << QStringList{"K003|Benang|F-3|UD. Warna|22/12/2026|4|2.5|10", "K004|Dua\nbaris|F-4|PT. Indo|23/12/2026|1|7|7",
                       "K005|Kapas||||||0"};
    QTest::newRow("stock, with its header")
        << true
        << "Kode Barang\tNama Barang\tBanyak Barang Masuk\tBanyak Barang Keluar\tStock Akhir\n"
           "Z001\tBaru\t5\t0\t5\nZ002\tLagi\t\t\t\n"
        << QStringList{"Z001|Baru|5|0|5", "Z002|Lagi|||"};
    // A spreadsheet's own marks of a text, a fourth decimal and exponents read as they mean.
    QTest::newRow("apostrophes, four decimals")
        << false << "K006\t'=SUM(A1)\t'@x\t''PT\t2026-12-24\t1.5E3\t1.2340\n"
        << QStringList{"K006|=SUM(A1)|@x|'PT|24/12/2026|1500|1.234|1851"};
}

void TestGridClipboard::pasteAppendsRows()
{
    QFETCH(bool, stockGrid);
    QFETCH(QString, pasted);
    QFETCH(QStringList, added);
    TestTables folder;
    folder.addRows(&InventoryStore::TPenerimaan_, receiptEntries);
    folder.addRows(&InventoryStore::TPersedian, stock);
    const auto table = stockGrid ? &InventoryStore::TPersedian : &InventoryStore::TPenerimaan_;
    const QStringList before = folder.rows(table);
    auto f = makeWindow(folder);
    (stockGrid ? f->PersediaanBarang1 : f->PenerimaanBarang1)->trigger();
    (stockGrid ? f->DBGrid2 : f->DBGrid1)->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    BoxAnswerer answerer;
    typeIntoWindow(f.get(), "C-v");
    QCOMPARE(answerer.texts, QStringList());
    QCOMPARE(folder.rows(table), before + added);
    // The grid shows the new rows, the last pasted one current.
    TDBGrid *grid = stockGrid ? f->DBGrid2 : f->DBGrid1;
    QCOMPARE(grid->model()->rowCount(), int(before.size() + added.size()));
    QCOMPARE(grid->dataSet().currentDisplayRow(), int(before.size() + added.size()) - 1);
}

void TestGridClipboard::refusedPasteChangesNothing_data()
{
    QTest::addColumn<bool>("stockGrid");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::newRow("number") << false
                            << "K003\tBenang\tF-3\tUD\t22/12/2026\t4\t2.5\nK004\tKapas\tF-4\tUD\t22/12/2026\tempat\t1\n"
                            << "Line 2, field 'Banyak Barang Masuk': 'empat' is not a valid floating point value for "
                               "field 'Banyak Barang Masuk'";
    QTest::newRow("date") << false << "K003\tBenang\tF-3\tUD\t31/02/2026\n"
                          << "Line 1, field 'Tgl.Penerimaan': '31/02/2026' is not a valid date.";
    QTest::newRow("too many values") << true << "Z001\tBaru\t1\t2\t3\t4\n" << "Line 1: 6 values where 5 are expected.";
    QTest::newRow("item in the stock") << true << "Z001\tBaru\nK001\tLama\n"
                                       << "Line 2, field 'Kode Barang': item 'K001' is in the stock already.";
    // A thousand as a spreadsheet groups it, or one with three decimals: no reading can tell.
    QTest::newRow("number read two ways") << false << "K003\tBenang\tF-3\tUD\t22/12/2026\t4\t1.000\n"
                                          << "Line 1, field 'Harga': '1.000' could mean 1000 or 1: write 1000 or 1, "
                                             "without thousands separators.";
    QTest::newRow("grouped thousand") << true << "Z001\tBaru\t2,500\n"
                                      << "Line 1, field 'Banyak Barang Masuk': '2,500' could mean 2500 or 2,5: write "
                                         "2500 or 2,5, without thousands separators.";
}

void TestGridClipboard::refusedPasteChangesNothing()
{
    QFETCH(bool, stockGrid);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    TestTables folder;
    folder.addRows(&InventoryStore::TPenerimaan_, receiptEntries);
    folder.addRows(&InventoryStore::TPersedian, stock);
    const auto table = stockGrid ? &InventoryStore::TPersedian : &InventoryStore::TPenerimaan_;
    const QStringList before = folder.rows(table);
    auto f = makeWindow(folder);
    (stockGrid ? f->PersediaanBarang1 : f->PenerimaanBarang1)->trigger();
    TDBGrid *grid = stockGrid ? f->DBGrid2 : f->DBGrid1;
    grid->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    BoxAnswerer answerer;
    typeIntoWindow(f.get(), "C-v");
    QTRY_COMPARE(answerer.texts, QStringList{message});
    QCOMPARE(folder.rows(table), before);
    QCOMPARE(grid->model()->rowCount(), int(before.size()));
    QCOMPARE(grid->dataSet().state(), DataSetState::Browse);
}

void TestGridClipboard::editorKeepsItsPaste()
{
    TestTables folder;
    folder.addRows(&InventoryStore::TPenerimaan_, receiptEntries);
    auto f = makeWindow(folder);
    f->PenerimaanBarang1->trigger();
    f->DBGrid1->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("Z9"));
    typeIntoWindow(f.get(), "F2 C-a C-v");
    QVERIFY(f->DBGrid1->isEditorOpen());
    QCOMPARE(f->DBGrid1->cellEditor()->text(), QStringLiteral("Z9"));
    typeIntoWindow(f.get(), "C-a C-c");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Z9"));
    typeIntoWindow(f.get(), "Esc Esc");
    QCOMPARE(folder.rows(&InventoryStore::TPenerimaan_).size(), receiptEntries.size());
}

APP_TEST_MAIN(TestGridClipboard)
#include "tst_gridclipboard.moc"
