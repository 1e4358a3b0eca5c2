// Rows between the grids and a spreadsheet through the clipboard, in the real window: Ctrl+C
// copies the selected rows, or the current one, under the column titles as tab-separated lines
// and an HTML table of what a grid shows, which LibreOffice reads back cell for cell; a copy of
// more rows than the clipboard should hold is refused; Ctrl+V appends pasted lines as new rows
// of the entry and stock grids, leaving out a header line of the grid's titles, or refuses the
// whole paste in the failure box; and inside the cell editor both keys stay the editor's.
#include "AppFixture.h"
#include "Csv.h"
#include "GridClipboard.h"
#include "InventoryApplication.h"
#include "Program.h"
#include "TDBGrid.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestGridClipboard : public QObject {
    Q_OBJECT

private slots:
    void copyCurrentRow();
    void copiedRowsReadAsCells();
    void copyOfEveryRowIsBounded();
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

const QString receiptTitles = QStringLiteral(
    "Kode Barang\tNama Barang\tNo.Faktur\tNama Suplier\tTgl.Penerimaan\tBanyak Barang Masuk\tHarga\tTotal Harga\r\n");

// The cells LibreOffice reads from `file` through its import filter `filter`, as it writes them
// to CSV (UTF-8), read back as records.
QList<QStringList> cellsLibreOfficeReads(const QString &file, const QString &filter)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        qWarning("soffice (libreoffice-calc-nogui) is not installed");
        return {};
    }
    // A profile of its own, so that runs side by side do not wait for each other's.
    QTemporaryDir profile;
    const QFileInfo input(file);
    QProcess office;
    office.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                           "--infilter=" + filter, "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                           "--outdir", input.path(), file});
    if (!office.waitForFinished(180000))
        qWarning("soffice did not finish");
    QFile csv(input.path() + u'/' + input.completeBaseName() + QStringLiteral(".csv"));
    if (!csv.open(QIODevice::ReadOnly)) {
        qWarning("soffice wrote no CSV: %s", office.readAllStandardError().constData());
        return {};
    }
    QList<QStringList> cells;
    for (const Csv::Record &record : Csv::parse(QString::fromUtf8(csv.readAll()), u','))
        cells << record.fields;
    return cells;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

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
             receiptTitles + QStringLiteral("K002\tKain Blacu\tF-2\tCV. Maju\t21/12/2026\t3\t10\t\r\n"));
    typeIntoWindow(f.get(), "Up C-c");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             receiptTitles
                 + QStringLiteral("K001\t\"Kain \"\"Putih\"\"\"\tF-1\tPT. Sinar\t20/12/2026\t2.5\t1000\t\r\n"));
    // What was copied pastes back as the same row, its title line left out, its line total set
    // as a post of the grid sets it.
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
             receiptTitles + QStringLiteral("K009\t'=2+5\t'@F\t'-x\t20/12/2026\t1.2340\t-2\t\r\n"));
    BoxAnswerer answerer;
    typeIntoWindow(f.get(), "C-v");
    QCOMPARE(answerer.texts, QStringList());
    const QStringList rows = folder.rows(&InventoryStore::TPenerimaan_);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1), rows.at(0) + "-2.468");
}

// Rows selected by Shift+click and Shift+Down go out as tab-separated lines and as an HTML
// table; LibreOffice reads the table as cells of the values the grid shows, typed: codes and
// names as text, whatever they hold (leading zeros, an exponent, markup, a formula, runs of
// spaces, a line break), numbers and dates as values; and it splits the lines into the same cells.
void TestGridClipboard::copiedRowsReadAsCells()
{
    TestTables folder;
    folder.addRows(&InventoryStore::TPenerimaan, {{"K000", "not selected", "", "", "", "", "", ""},
                                                  {"00123", "Kain <b>\"Putih\" & Co", "F-1", "PT.  Sinar", "20/12/2026",
                                                   "2.5", "200818.875", "501.5"},
                                                  {"1E5", "=2+5", "'F", "a\nb", "01/02/2026", "-3", "0.1", ""},
                                                  {"007", "Ñusantara  </td>", "", "", "", "1500000", "1E-5", "1"}});
    auto f = makeWindow(folder);
    f->Penerimaan1->trigger();
    TDBGrid *grid = f->DBGrid4;
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->visualRect(grid->model()->index(2, 1)).center());
    typeIntoWindow(f.get(), "S-Down C-c");
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied->hasHtml());
    QCOMPARE(copied->text(),
             receiptTitles
                 + QStringLiteral(
                     "00123\t\"Kain <b>\"\"Putih\"\" & Co\"\tF-1\tPT.  Sinar\t20/12/2026\t2.5\t200818.875\t501.5\r\n"
                     "1E5\t'=2+5\t''F\t\"a\nb\"\t01/02/2026\t-3\t0.1\t\r\n"
                     "007\tÑusantara  </td>\t\t\t\t1500000\t1E-5\t1\r\n"));

#ifdef Q_OS_WIN
    QSKIP("LibreOffice reads the copy back in the Linux runs");
#endif
    QTemporaryDir dir;
    const QList<QStringList> titles = {receiptTitles.trimmed().split(u'\t')};
    const QList<QStringList> html = cellsLibreOfficeReads(
        writeFile(dir, QStringLiteral("copy.html"), copied->html().toUtf8()), QStringLiteral("HTML (StarCalc)"));
    const QList<QStringList> cells = {
        {"00123", "Kain <b>\"Putih\" & Co", "F-1", "PT.  Sinar", "2026-12-20", "2.5", "200818.875", "501.5"},
        {"1E5", "=2+5", "'F", "a\nb", "2026-02-01", "-3", "0.1", ""},
        {"007", "Ñusantara  </td>", "", "", "", "1500000", "0.00001", "1"}};
    QCOMPARE(html, titles + cells);
    // The lines, read by a spreadsheet's text import with its default options, fall into the
    // same cells, each name as the line writes it (quotes taken off, the apostrophe kept).
    const QList<QStringList> lines =
        cellsLibreOfficeReads(writeFile(dir, QStringLiteral("copy.tsv"), copied->text().toUtf8()),
                              QStringLiteral("Text - txt - csv (StarCalc):9,34,76,1"));
    const std::vector<Csv::Record> written = Csv::parse(copied->text(), u'\t');
    QCOMPARE(lines.size(), 4);
    for (int r = 0; r < lines.size(); ++r) {
        QCOMPARE(lines[r].size(), 8);
        QCOMPARE(lines[r][1], written[size_t(r)].fields[1]);
    }
}

// Ctrl+A over a long table selects it without reading it; a copy of more rows than the bound
// is refused, saying why and what to do instead, and leaves the clipboard as it was; a copy at
// the bound goes through whole.
void TestGridClipboard::copyOfEveryRowIsBounded()
{
    TestTables folder;
    // Item codes 0 to 99999, then 0 again.
    folder.sql(QStringLiteral("tbpenerimaan"),
               QStringLiteral(R"(WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
                                 INSERT INTO tbpenerimaan ("Kode Barang", "Nama Barang", "No.Faktur")
                                 SELECT CAST(i % 100000 AS TEXT), 'Kain', 'F-1' FROM n)")
                   .arg(GridClipboard::maxCopyRows));
    auto f = makeWindow(folder);
    f->Penerimaan1->trigger();
    TDBGrid *grid = f->DBGrid4;
    grid->setFocus();
    const qint64 fetched = grid->dataSet().rowsFetched();
    typeIntoWindow(f.get(), "C-a");
    grid->viewport()->grab();
    QCOMPARE(grid->rowSelection().count(), GridClipboard::maxCopyRows + 1);
    QVERIFY2(grid->dataSet().rowsFetched() - fetched < 1000,
             qPrintable(QString::number(grid->dataSet().rowsFetched())));

    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    BoxAnswerer answerer;
    typeIntoWindow(f.get(), "C-c");
    QTRY_COMPARE(answerer.texts,
                 QStringList{"100001 rows are selected; a copy takes at most 100000 rows, which the clipboard holds "
                             "whole. Select fewer rows, or write the table to a file with inventory-cli export."});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    typeIntoWindow(f.get(), "C-End Up C-S-Home C-c");
    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(text.count(u'\n'), GridClipboard::maxCopyRows + 1);
    QVERIFY(text.endsWith(QStringLiteral("99999\tKain\tF-1\t\t\t\t\t\r\n")));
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
    // A header of the first titles only, as a spreadsheet's first columns are copied with theirs.
    QTest::newRow("receipt entries under their first titles")
        << false << "Kode Barang\tNama Barang\tNo.Faktur\nK007\tKain\tF-7\n"
        << QStringList{"K007|Kain|F-7|||||0"};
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
    // Lines like the header that are none: other letters, another order, one title more, or
    // the titles below a row, are rows like any other, and refused as such.
    QTest::newRow("titles in small letters")
        << true << "kode barang\tnama barang\n"
        << "Line 1, field 'Kode Barang': 'kode barang' is longer than the 5 characters of field 'Kode Barang'";
    QTest::newRow("titles in another order")
        << true << "Nama Barang\tKode Barang\n"
        << "Line 1, field 'Kode Barang': 'Nama Barang' is longer than the 5 characters of field 'Kode Barang'";
    QTest::newRow("one title more")
        << true << "Kode Barang\tNama Barang\tBanyak Barang Masuk\tBanyak Barang Keluar\tStock Akhir\tHarga\n"
        << "Line 1: 6 values where 5 are expected.";
    QTest::newRow("titles below a row")
        << true << "Z001\tBaru\nKode Barang\tNama Barang\n"
        << "Line 2, field 'Kode Barang': 'Kode Barang' is longer than the 5 characters of field 'Kode Barang'";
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
