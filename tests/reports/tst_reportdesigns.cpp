// The five designs on rows in memory: where their rows stand, how they break pages, their
// totals, the columns listing and report share, and how each renders.
#include "FakeSource.h"
#include "PageProbe.h"
#include "ReportDesigns.h"
#include "ReportOutput.h"
#include "RunPages.h"
#include "SampleRows.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace PageProbe;

namespace {

using Factory = std::unique_ptr<ReportDesign> (*)(std::unique_ptr<ReportSource>);

// The rows move into a source that the design then owns, so a test needs to keep nothing but the
// design alive.
std::unique_ptr<ReportDesign> make(Factory factory, std::vector<FakeSource::Row> rows)
{
    return factory(std::make_unique<FakeSource>(std::move(rows)));
}

// Places of the texts printed from rows, as (left, width, top below the first such text).
QList<QRectF> rowTextPlaces(const ReportPage &page, const std::vector<FakeSource::Row> &rows)
{
    // Row texts are told from captions by value alone, so a caption that equals a field's value
    // would be counted as a row text.
    QSet<QString> values;
    for (const auto &row : rows)
        for (const QString &v : row)
            values << v;
    QList<QRectF> places;
    // Minus one means no row text was met yet; it works because tops on a page are not negative.
    double firstTop = -1;
    for (const PagePrimitive &p : ofKind(page, PrimitiveKind::Text)) {
        if (!values.contains(textOf(page, p)))
            continue;
        if (firstTop < 0)
            firstTop = p.top;
        // Tops are taken from the first row text, so two designs with headers of different heights
        // can still compare equal. Lefts stay as they are on the page, since columns must agree
        // exactly there.
        places << QRectF(p.left, p.top - firstTop, p.width, p.height);
    }
    return places;
}

} // namespace

// Lets a factory pointer be stored in a test's data column and fetched again by QFETCH.
Q_DECLARE_METATYPE(Factory)

class TestReportDesigns : public QObject {
    Q_OBJECT
private slots:
    void stockRowsStandEvery61Tenths();
    void stockPageHolds39Rows();
    void overlongNamePrintsItsFirstLine();
    void negativeStockIsRightAligned();
    void receiptTotals_data();
    void receiptTotals();
    void listingAndReportShareColumns_data();
    void listingAndReportShareColumns();
    void issueRowFramesReachIntoRowAbove();
    void everyDesignRenders_data();
    void everyDesignRenders();
};

void TestReportDesigns::stockRowsStandEvery61Tenths()
{
    auto design = make(ReportDesigns::createQPersediaan, SampleRows::stock(5));
    const auto pages = runPages(*design);
    // Five header cells, then five cells per row; a row's cells share its top.
    const QList<double> tops = rectangleTops(pages[0]).mid(5);
    QCOMPARE(tops.size(), 25);
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(tops[(k - 1) * 5], 447.0 + 61.0 * (k - 1));
}

void TestReportDesigns::stockPageHolds39Rows()
{
    // One row more than a page takes. Row 39 ends at 447 + 39 * 61 = 2826; row 40 would end at
    // 2887, too near the foot of a sheet 2970 high.
    auto design = make(ReportDesigns::createQPersediaan, SampleRows::stock(40));
    const auto pages = runPages(*design);
    QCOMPARE(pages.size(), std::size_t(2));
    QCOMPARE(texts(pages[0], QStringLiteral("B039")).size(), 1);
    QCOMPARE(texts(pages[0], QStringLiteral("B040")).size(), 0);
    // Page 2: the whole header again, then row 40 where row 1 stood.
    for (const char *caption : {"Laporan Persediaan Barang", "PT. Sarvanta", "Tanggal :", "Kode Barang", "Stock Akhir"})
        QCOMPARE(texts(pages[1], QString::fromLatin1(caption)).size(), 1);
    // Indexes 0 to 4 are the repeated header's cells, so 5 is the first cell of row 40.
    QCOMPARE(rectangleTops(pages[1]).value(5), 447.0);
    // The text stands 10.6 below its cell's top. The cast is needed because QCOMPARE wants both
    // sides of one type and a primitive keeps its top as a float.
    QCOMPARE(texts(pages[1], QStringLiteral("B040")).value(0).top, float(447 + 10.6));
}

void TestReportDesigns::overlongNamePrintsItsFirstLine()
{
    auto rows = SampleRows::stock(1);
    // Two words too wide together for the name's box, so the line breaks at the space between
    // them.
    rows[0]["Nama Barang"] = QStringLiteral("MMMMMMMMMM MMMMMMMMM");
    auto design = make(ReportDesigns::createQPersediaan, rows);
    const auto pages = runPages(*design);
    // The space at the break stays with the first line, so the text looked for ends in one; the
    // second word must not be printed at all.
    QCOMPARE(texts(pages[0], QStringLiteral("MMMMMMMMMM ")).size(), 1);
    QCOMPARE(texts(pages[0], QStringLiteral("MMMMMMMMM")).size(), 0);
}

void TestReportDesigns::negativeStockIsRightAligned()
{
    auto rows = SampleRows::stock(1);
    rows[0]["Stock Akhir"] = QStringLiteral("-7.5");
    auto design = make(ReportDesigns::createQPersediaan, rows);
    const auto pages = runPages(*design);
    const PagePrimitive text = texts(pages[0], QStringLiteral("-7.5")).value(0);
    QVERIFY(text.alignRight);
    // The right edge of the text must meet that of its column, 100 + 1598.1 + 277.8 = 1975.9. The
    // small tolerance takes up the rounding of float places.
    QVERIFY(qAbs(text.left + text.width - (100 + 1598.1 + 277.8)) < 0.01);
}

void TestReportDesigns::receiptTotals_data()
{
    QTest::addColumn<Factory>("factory");
    // How many of the sample receipts are kept, counted from the first; their totals begin 100,
    // 45, 5. With no rows the total must still be printed, as 0.
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("total");
    QTest::newRow("listing, 100 + 45") << Factory(ReportDesigns::createQPenerimaan_) << 2 << "145";
    QTest::newRow("listing, 100 + 45 + 5") << Factory(ReportDesigns::createQPenerimaan_) << 3 << "150";
    QTest::newRow("report, 100 + 45 + 5") << Factory(ReportDesigns::createQPenerimaan) << 3 << "150";
    QTest::newRow("listing, empty") << Factory(ReportDesigns::createQPenerimaan_) << 0 << "0";
}

void TestReportDesigns::receiptTotals()
{
    QFETCH(Factory, factory);
    QFETCH(int, rowCount);
    QFETCH(QString, total);
    auto rows = SampleRows::receipts();
    // Meant to shorten the list. A count above the number of samples would append rows without
    // fields instead of failing.
    rows.resize(std::size_t(rowCount));
    auto design = make(factory, rows);
    const auto pages = runPages(*design);
    // The total follows the last row, so it is looked for on the last page.
    const PagePrimitive text = texts(pages.back(), total).value(0);
    QVERIFY(text.alignRight);
    // The total's right edge is expected at 100 + 1651 + 243.4 = 1994.4.
    QVERIFY(qAbs(text.left + text.width - (100 + 1651.0 + 243.4)) < 0.01);
    // The caption stands on the same line, left of it.
    QCOMPARE(texts(pages.back(), QStringLiteral("Total :")).value(0).top, text.top);
}

void TestReportDesigns::listingAndReportShareColumns_data()
{
    QTest::addColumn<Factory>("listing");
    QTest::addColumn<Factory>("report");
    QTest::addColumn<bool>("receipts");
    QTest::newRow("receipts") << Factory(ReportDesigns::createQPenerimaan_) << Factory(ReportDesigns::createQPenerimaan)
                              << true;
    QTest::newRow("issues") << Factory(ReportDesigns::createQPengeluaran_) << Factory(ReportDesigns::createQPengeluaran)
                            << false;
}

void TestReportDesigns::listingAndReportShareColumns()
{
    QFETCH(Factory, listing);
    QFETCH(Factory, report);
    QFETCH(bool, receipts);
    // Both designs must get the same rows, because places are found by the rows' values; make()
    // takes its own copy for each.
    const auto rows = receipts ? SampleRows::receipts() : SampleRows::issues();
    auto a = make(listing, rows);
    auto b = make(report, rows);
    const QList<QRectF> places = rowTextPlaces(runPages(*a)[0], rows);
    // Every field of every row must have been found once. Without this check two pages that
    // printed no row text would give two empty lists and pass as equal.
    QCOMPARE(places.size(), int(rows.size() * rows[0].size()));
    QCOMPARE(rowTextPlaces(runPages(*b)[0], rows), places);
}

void TestReportDesigns::issueRowFramesReachIntoRowAbove()
{
    auto design = make(ReportDesigns::createQPengeluaran, SampleRows::issues());
    const auto pages = runPages(*design);
    const QList<double> tops = rectangleTops(pages[0]);
    // Four header cells, then four for each of three rows: 16 in all.
    QCOMPARE(tops.size(), 4 + 3 * 4);
    // Header cells end at the band's bottom, 447; row k's band starts at 447 + 61 (k - 1).
    for (int k = 1; k <= 3; ++k)
        for (int cell = 0; cell < 4; ++cell)
            QVERIFY(qAbs(tops[4 * k + cell] - (447 + 61 * (k - 1) - 18.5)) < 0.01);
}

void TestReportDesigns::everyDesignRenders_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<bool>("receipts");
    QTest::newRow("QPenerimaan_") << Factory(ReportDesigns::createQPenerimaan_) << true;
    QTest::newRow("QPenerimaan") << Factory(ReportDesigns::createQPenerimaan) << true;
    QTest::newRow("QPengeluaran_") << Factory(ReportDesigns::createQPengeluaran_) << false;
    QTest::newRow("QPengeluaran") << Factory(ReportDesigns::createQPengeluaran) << false;
    // The stock design is given the issue rows as well; what is checked afterwards is the header's
    // ink and the empty margin, not the row values.
    QTest::newRow("QPersediaan") << Factory(ReportDesigns::createQPersediaan) << false;
}

void TestReportDesigns::everyDesignRenders()
{
    QFETCH(Factory, factory);
    QFETCH(bool, receipts);
    QTemporaryDir dir;
    auto design = make(factory, receipts ? SampleRows::receipts() : SampleRows::issues());
    // The %1 in the name becomes the page number, and the result is the number of pages written,
    // so the rows must fit on one page.
    QCOMPARE(writeReportPng(*design, dir.filePath(QStringLiteral("page-%1.png")), 50), 1);
    QImage image(dir.filePath(QStringLiteral("page-1.png")));
    // A4 at 50 dots per inch: 210 / 25.4 * 50 = 413.4 and 297 / 25.4 * 50 = 584.6, rounded to
    // whole dots.
    QCOMPARE(image.size(), QSize(413, 585));
    // Ink in the header band (10 mm to 45 mm from the top), none in the bottom margin.
    const auto inkIn = [&](int fromY, int toY) {
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        // Reached only when no pixel from fromY up to but not including toY is darker than mid
        // grey; the pale edges of glyphs don't count as ink.
        return false;
    };
    QVERIFY(inkIn(20, 88));
    // Dot 566 is about 287.5 mm down, just inside the last 10 mm of the sheet.
    QVERIFY(!inkIn(566, 585));
}

QTEST_MAIN(TestReportDesigns)
#include "tst_reportdesigns.moc"
