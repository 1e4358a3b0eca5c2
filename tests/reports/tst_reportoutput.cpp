// Page files written and read back, damaged page files refused, and reports sent through the
// printer path and the PDF writer.
#include "FakeSource.h"
#include "PackedPages.h"
#include "PageFile.h"
#include "ReportDesigns.h"
#include "ReportError.h"
#include "ReportOutput.h"
#include "ReportPrinting.h"
#include "RunPages.h"
#include "SampleRows.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

// Lets a whole page be a data column, so each bad page is built in the _data function and fetched
// by the test.
Q_DECLARE_METATYPE(ReportPage)

namespace {

// Pages come from a real run of the stock design rather than by hand. The sheet size stays at the
// document's default, which suits this upright design.
ReportDocument stockDocument(int rows)
{
    auto design = ReportDesigns::createQPersediaan(std::make_unique<FakeSource>(SampleRows::stock(rows)));
    ReportDocument document;
    document.pages = runPages(*design);
    return document;
}

// Sizes are compared before the loops, so an index taken from one document is valid in the other.
bool samePages(const ReportDocument &a, const ReportDocument &b)
{
    if (a.sheetSize != b.sheetSize || a.pages.size() != b.pages.size())
        return false;
    for (std::size_t i = 0; i < a.pages.size(); ++i) {
        const ReportPage &p = a.pages[i], &q = b.pages[i];
        if (p.fonts != q.fonts || p.texts != q.texts || p.primitives.size() != q.primitives.size())
            return false;
        for (std::size_t k = 0; k < p.primitives.size(); ++k) {
            const PagePrimitive &x = p.primitives[k], &y = q.primitives[k];
            // Font and text are indexes into the page's lists. Comparing the numbers is enough
            // because the lists themselves were already found equal, in the same order.
            if (x.box() != y.box() || x.kind != y.kind || x.alignRight != y.alignRight || x.font != y.font
                || x.text != y.text)
                return false;
        }
    }
    return true;
}

// Gives -1 when the file can't be opened or doesn't start as a PDF, which no expected count
// equals.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    // Counts the page objects by their type entry. The [^s] leaves out the /Pages nodes that group
    // them, and Latin-1 turns each byte into one character, so binary parts of the file do no
    // harm.
    return int(QString::fromLatin1(data).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

// The tests share no state: each builds its own document or design and writes into a temporary
// folder that is removed when the test ends, so they can run alone or in any order.
class TestReportOutput : public QObject {
    Q_OBJECT
private slots:
    void pageFileRoundTrip();
    void packedPagesRoundTrip();
    void costlyPageFileRefused_data();
    void costlyPageFileRefused();
    void damagedPageFileRefused_data();
    void damagedPageFileRefused();
    void printerPathWritesPageRange_data();
    void printerPathWritesPageRange();
    void reportPdfWithoutWindow();
    void unwritablePdfReported();
};

void TestReportOutput::pageFileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stock.pages"));
    // 45 rows make 39 + 6, so the file holds two pages and the reader has to find where the second
    // begins.
    const ReportDocument written = stockDocument(45);
    PageFile::save(written, path);
    QVERIFY(samePages(PageFile::load(path), written));
}

void TestReportOutput::packedPagesRoundTrip()
{
    const ReportDocument made = stockDocument(45);
    PackedPages packed;
    packed.assign(made);
    QCOMPARE(packed.size(), 2);
    // The packed pages are given the sheet size on the way back, so the caller has to keep it
    // beside them.
    QVERIFY(samePages(packed.document(made.sheetSize), made));
    QVERIFY(packed.heapBytes() < made.pages[0].heapBytes()); // both pages packed take less than one made
}

void TestReportOutput::costlyPageFileRefused_data()
{
    QTest::addColumn<ReportPage>("page");
    QTest::addColumn<QString>("message");
    // All primitives share one font and one text, so the file stays small while the drawing it
    // asks for grows as count times length: 20,000 of 2,000 characters is 40 million.
    const auto textPage = [](int count, int length, int pixels) {
        ReportPage page;
        page.fonts = {ReportFont{QStringLiteral("Arial"), pixels, true}};
        page.texts = {QString(length, QLatin1Char('W'))};
        PagePrimitive p;
        p.kind = PrimitiveKind::Text;
        p.font = 0;
        p.text = 0;
        p.left = p.top = 100;
        p.width = p.height = 45;
        page.primitives.assign(std::size_t(count), p);
        return page;
    };
    // A good box goes first, so the check has to look past the first primitive. The second is
    // filled in field by field, which carries NaN and infinity into the file as they are.
    const auto boxPage = [](float left, float top, float width, float height) {
        ReportPage page;
        page.add(PrimitiveKind::WhiteFill, QRectF(100, 100, 50, 50));
        PagePrimitive p;
        p.left = left;
        p.top = top;
        p.width = width;
        p.height = height;
        page.primitives.push_back(p);
        return page;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // This page breaks several bounds at once, so the general wording is expected here; the later
    // rows name the bound that was passed.
    QTest::newRow("20,000 texts of 2,000 characters at 1,000 pixels")
        << textPage(20000, 2000, 1000) << "holds more than a report page can";
    QTest::newRow("a font of 1,000 pixels") << textPage(1, 10, 1000) << "page 2 has a font of more than 200 pixels";
    QTest::newRow("a text of 2,000 characters") << textPage(1, 2000, 13) << "a text of more than 1000 characters";
    // 20,000 texts of one character stay below the 100,000 characters allowed, so the number of
    // primitives is what gets refused.
    QTest::newRow("20,000 primitives") << textPage(20000, 1, 13) << "more than 10000 primitives";
    // Each text is exactly at the limit of 1000 characters and 200 primitives are few, but
    // together they make 200,000 characters to draw.
    QTest::newRow("200 texts of 1,000 characters") << textPage(200, 1000, 13) << "more than 100000 characters to draw";
    ReportPage manyFonts = textPage(2000, 1, 13);
    for (int i = 1; i < 2000; ++i) {
        manyFonts.fonts.push_back(ReportFont{QStringLiteral("Arial"), 13 + i % 100, i % 2 == 0});
        // The list has i + 1 fonts at this point, so the remainder is i itself: each primitive
        // uses the font just added. Sizes run from 13 to 112 pixels, below the 200 allowed, which
        // leaves the number of fonts as the fault.
        manyFonts.primitives[std::size_t(i)].font = std::uint16_t(i % manyFonts.fonts.size());
    }
    QTest::newRow("2,000 fonts") << manyFonts << "more than 32 fonts";
    QTest::newRow("NaN left") << boxPage(nan, 100, 10, 10) << "a box outside the sheet";
    QTest::newRow("NaN height") << boxPage(100, 100, 10, nan) << "a box outside the sheet";
    QTest::newRow("infinite width") << boxPage(100, 100, inf, 10) << "a box outside the sheet";
    QTest::newRow("minus infinite top") << boxPage(100, -inf, 10, 10) << "a box outside the sheet";
    // From 100 back to 90 would still lie on the sheet; the box is refused for its sign.
    QTest::newRow("negative width") << boxPage(100, 100, -10, 10) << "a box outside the sheet";
    // 2900 + 100 = 3000 passes the sheet's height of 2970.
    QTest::newRow("past the sheet's bottom") << boxPage(100, 2900, 10, 100) << "a box outside the sheet";
}

void TestReportOutput::costlyPageFileRefused()
{
    QFETCH(ReportPage, page);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("costly.pages"));
    ReportDocument document = stockDocument(1);
    // The bad page comes second, after a good one, which is why a message can speak of page 2.
    document.pages.push_back(page);
    // Saving must let the page through: the bounds are enforced when a file is read.
    PageFile::save(document, path);
    try {
        PageFile::load(path);
        // Reached only if load() returned without throwing; QFAIL then ends the test.
        QFAIL("a page file beyond bounds was read");
    } catch (const ReportError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QVERIFY(error.message().contains(path));
    }
}

void TestReportOutput::damagedPageFileRefused_data()
{
    // A damage is a word, then after a colon its argument: a length for truncate, offset=value for
    // byte. The byte offsets count from 0 and follow the layout of the page file, so a change of
    // layout must move them.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "truncate:0" << "is not a page file";
    QTest::newRow("cut in the header") << "truncate:5" << "is not a page file";
    // The saved file must be longer than 400 bytes, because truncating past the end changes
    // nothing and the file would load.
    QTest::newRow("cut in a page") << "truncate:400" << "damaged";
    QTest::newRow("cut at the last byte") << "truncate:-1" << "damaged";
    QTest::newRow("another file") << "text" << "is not a page file";
    QTest::newRow("other version") << "byte:5=9" << "another version";
    QTest::newRow("huge page count") << "byte:14=255" << "damaged";
    QTest::newRow("huge font name") << "byte:22=255" << "damaged";
    QTest::newRow("trailing bytes") << "append" << "damaged";
}

void TestReportOutput::damagedPageFileRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.pages"));
    PageFile::save(stockDocument(3), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    const QString how = damage.section(QLatin1Char(':'), 0, 0);
    const QString arg = damage.section(QLatin1Char(':'), 1);
    if (how == QLatin1String("truncate")) {
        const int n = arg.toInt();
        // A negative length counts from the end: -1 keeps all but the last byte.
        data.truncate(n >= 0 ? n : data.size() + n);
    } else if (how == QLatin1String("text")) {
        data = "Kode Barang;Nama Barang\nB001;Benang\n";
    } else if (how == QLatin1String("byte")) {
        // "5=9" puts the value 9 at offset 5; 255 sets all the bits of a byte.
        data[arg.section(QLatin1Char('='), 0, 0).toInt()] = char(arg.section(QLatin1Char('='), 1).toInt());
    } else {
        // Any other word lands here, so a misspelt damage would append bytes instead of failing.
        data.append("xyz");
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    // Closing writes out what is still buffered, so load() sees the whole damaged file.
    file.close();
    try {
        PageFile::load(path);
        QFAIL("a damaged page file was read");
    } catch (const ReportError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QVERIFY(error.message().contains(path));
    }
}

void TestReportOutput::printerPathWritesPageRange_data()
{
    // Zero leaves that end of the range open: from 2 with last page 0 sends pages 2 and 3 of
    // three.
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<int>("sent");
    QTest::newRow("all") << 0 << 0 << 3;
    QTest::newRow("page 2") << 2 << 2 << 1;
    QTest::newRow("from 2") << 2 << 0 << 2;
}

void TestReportOutput::printerPathWritesPageRange()
{
    QFETCH(int, firstPage);
    QFETCH(int, lastPage);
    QFETCH(int, sent);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    // The plain pointer is kept to ask the source about its end after printing. The design owns
    // the source, so the pointer is good only while the design lives.
    auto source = new FakeSource(SampleRows::stock(80)); // 39 + 39 + 2 rows
    auto design = ReportDesigns::createQPersediaan(std::unique_ptr<ReportSource>(source));
    design->printerSettings.firstPage = firstPage;
    design->printerSettings.lastPage = lastPage;
    QPrinter printer(QPrinter::HighResolution);
    // PDF output takes the printer path without needing a printer on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QCOMPARE(printReport(*design, printer), sent);
    QCOMPARE(printer.docName(), QStringLiteral("Laporan Persediaan Barang")); // as a print queue shows it
    QCOMPARE(pdfPageCount(path), sent);
    QVERIFY(source->atEnd()); // every page was made, sent or not
}

void TestReportOutput::reportPdfWithoutWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receipts.pdf"));
    auto design = ReportDesigns::createQPenerimaan(std::make_unique<FakeSource>(SampleRows::receipts()));
    writeReportPdf(*design, path);
    QCOMPARE(pdfPageCount(path), 1);
    QVERIFY(!design->isBusy());
}

void TestReportOutput::unwritablePdfReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    auto design = ReportDesigns::createQPengeluaran(std::make_unique<FakeSource>(SampleRows::issues()));
    // The folders in the path are never made, so the file can't be opened.
    QVERIFY_THROWS_EXCEPTION(ReportError, writeReportPdf(*design, path));
    // The failed run must also give up its busy state, although it was left by an exception.
    QVERIFY(!design->isBusy());
}

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
