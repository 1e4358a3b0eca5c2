// The report run on a small design over a row source in memory: where bands land, when pages
// break, what empty and closed sources print, text fitting, line breaking and sums.
#include "FakeSource.h"
#include "PageProbe.h"
#include "ReportDesign.h"
#include "ReportRun.h"
#include "ReportTextMetrics.h"
#include "RunPages.h"

#include <QGuiApplication>
#include <QTest>
#include <tuple>

using namespace PageProbe;

namespace {

// Builds a band from its kind, height and elements and leaves its other settings at their
// defaults, so a test that wants an edge line sets it afterwards. The elements are taken by value
// and moved in.
ReportBand bandOf(BandKind kind, double height, std::vector<ReportElement> elements = {})
{
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.elements = std::move(elements);
    return b;
}

// A design with a header of `headerHeight`, a detail band of `detailHeight` printing
// "Kode Barang", and optionally a summary band with the sum of "Total Harga".
std::unique_ptr<ReportDesign> design(FakeSource *source, double headerHeight, double detailHeight,
                                     bool withSummary = true)
{
    // The design takes ownership of the raw source here. A test that keeps its own pointer to the
    // source may use it only while the design lives.
    auto d = std::make_unique<ReportDesign>(QStringLiteral("Q"), std::unique_ptr<ReportSource>(source));
    // Bands start 100 below the top of the sheet, so the first detail band stands at 100 plus the
    // rounded header height. With a header of 100 that is 200.
    d->pageHeader = bandOf(BandKind::PageHeader, headerHeight,
                           {ReportElement::fixedText(QStringLiteral("Header"), 0, 0, 45)});
    // The rectangle is as high as the band and is drawn even when the field is empty, so the tests
    // read the places of detail bands from rectangle tops. Tests that change the field reach it as
    // elements[1], so the rectangle must stay first.
    d->detail = bandOf(BandKind::Detail, detailHeight,
                       {ReportElement::rectangle(QRectF(0, 0, 500, detailHeight)),
                        ReportElement::dataField(QStringLiteral("Kode Barang"), QRectF(10, 5, 400, 45),
                                                 ElementAlignment::Left)});
    // The sum prints "0" when there is nothing to add, so a text "0" on a page shows that the
    // summary was printed there.
    if (withSummary)
        d->summary = bandOf(BandKind::Summary, 100,
                            {ReportElement::sum(QStringLiteral("SUM(T.Total Harga)"), QStringLiteral("Total Harga"),
                                                QRectF(1000, 20, 240, 45), ElementAlignment::Right)});
    return d;
}

} // namespace

// Lets the enum be a column of a test data table, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(ReportTextMetrics::Use)

class TestReportRun : public QObject {
    Q_OBJECT
private slots:
    void bandsAdvanceByRoundedHeight_data();
    void bandsAdvanceByRoundedHeight();
    void newPageWhenBandDoesNotFit();
    void summaryMovesToNewPage_data();
    void summaryMovesToNewPage();
    void bandTallerThanPagePrintsWhereItIs();
    void landscapeHasShorterPages();
    void emptyOrClosedSource_data();
    void emptyOrClosedSource();
    void fixedTextTakesItsTextWidth();
    void lineBreaking_data();
    void lineBreaking();
    void wordWiderThanBoxBreaksBetweenCharacters();
    void metricsAlikeAfterTheCacheAged_data();
    void metricsAlikeAfterTheCacheAged();
    void longWordsBreakGreedily_data();
    void longWordsBreakGreedily();
    void rightAlignedTextEndsAtRightEdge();
    void sumOverRows();
    void cancelStopsBeforeNextRowWithoutSummary();
    void failureKeepsPagesMadeAndPassesOn();
    void progressMovesInSteps();
    void bandLinesAlongEdges();
};

// The first row stands at 100 plus the rounded header height: 346.6 gives 100 + 347 = 447, and
// 388.9 gives 100 + 389 = 489. The detail height is rounded likewise, with 63.5 going up to 64.
void TestReportRun::bandsAdvanceByRoundedHeight_data()
{
    QTest::addColumn<double>("headerHeight");
    QTest::addColumn<double>("detailHeight");
    QTest::addColumn<double>("firstRow");
    QTest::addColumn<double>("step");
    QTest::newRow("60.85 advances 61") << 346.6 << 60.85 << 447.0 << 61.0;
    QTest::newRow("63.5 advances 64") << 388.9 << 63.5 << 489.0 << 64.0;
    QTest::newRow("whole tenths") << 426.0 << 60.0 << 526.0 << 60.0;
}

void TestReportRun::bandsAdvanceByRoundedHeight()
{
    QFETCH(double, headerHeight);
    QFETCH(double, detailHeight);
    QFETCH(double, firstRow);
    QFETCH(double, step);
    auto d = design(new FakeSource(FakeSource::numbered(4)), headerHeight, detailHeight, false);
    const auto pages = runPages(*d);
    QCOMPARE(pages.size(), std::size_t(1));
    const QList<double> tops = rectangleTops(pages[0]);
    QCOMPARE(tops.size(), 4);
    // Four rows make a missing rounding visible. With a step of 61 the last row stands at 447 +
    // 183 = 630, while adding 60.85 three times would give 629.55.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(tops[k], firstRow + k * step);
}

void TestReportRun::newPageWhenBandDoesNotFit()
{
    // Header 100..200, rows of 500 at 200, 700, 1200, 1700, 2200; a sixth would end at 3200,
    // past 2870, so it starts page 2 under a new header.
    auto d = design(new FakeSource(FakeSource::numbered(6)), 100, 500, false);
    const auto pages = runPages(*d);
    QCOMPARE(pages.size(), std::size_t(2));
    QCOMPARE(rectangleTops(pages[0]), (QList<double>{200, 700, 1200, 1700, 2200}));
    QCOMPARE(rectangleTops(pages[1]), QList<double>{200});
    // The header is printed again on the new page, which is why the row below it starts at 200 and
    // not at 100.
    QCOMPARE(texts(pages[1], QStringLiteral("Header")).size(), 1);
    QCOMPARE(texts(pages[1], QStringLiteral("B6")).size(), 1);
}

void TestReportRun::summaryMovesToNewPage_data()
{
    QTest::addColumn<double>("summaryHeight");
    QTest::addColumn<int>("pageCount");
    // Five rows of 500 below the header leave 2870 - 2700 = 170.
    QTest::newRow("fits") << 170.0 << 1;
    // The limit itself still fits: 2700 + 170 = 2870 stays on the page, and 2700 + 171 = 2871 goes
    // to the next.
    QTest::newRow("does not fit") << 171.0 << 2;
}

void TestReportRun::summaryMovesToNewPage()
{
    QFETCH(double, summaryHeight);
    QFETCH(int, pageCount);
    auto d = design(new FakeSource(FakeSource::numbered(5)), 100, 500);
    // The height is changed after the design is built, so the sum keeps its box at 20 to 65 within
    // the band and is printed in both cases.
    d->summary->height = summaryHeight;
    const auto pages = runPages(*d);
    QCOMPARE(int(pages.size()), pageCount);
    const ReportPage &last = pages.back();
    QCOMPARE(texts(last, QStringLiteral("0")).size(), 1);
    // On the same page the summary follows the fifth row at 200 + 5 * 500 = 2700. On a new page it
    // comes below the repeated header, at 200.
    QCOMPARE(bandTops(last).last(), pageCount == 1 ? 2700.0 : 200.0);
}

// A page has 2870 - 200 = 2670 left below the header, so a band of 3000 would not fit on a fresh
// page either. Breaking gains nothing, and both rows go on one page, the second at 200 + 3000 =
// 3200.
void TestReportRun::bandTallerThanPagePrintsWhereItIs()
{
    auto d = design(new FakeSource(FakeSource::numbered(2)), 100, 3000, false);
    const auto pages = runPages(*d);
    QCOMPARE(pages.size(), std::size_t(1));
    QCOMPARE(rectangleTops(pages[0]), (QList<double>{200, 3200}));
}

void TestReportRun::landscapeHasShorterPages()
{
    // 2100 high: rows of 500 below a header ending at 200 fit three times (to 1700).
    auto d = design(new FakeSource(FakeSource::numbered(4)), 100, 500, false);
    // The orientation is set before the run is made, and the run takes its sheet size from the
    // design's printer settings.
    d->printerSettings.orientation = QPageLayout::Landscape;
    std::vector<ReportPage> pages;
    // The run is made here and not through runPages, because the test asks the run object itself
    // for its sheet size afterwards.
    ReportRun run(*d, [&](ReportPage &&page) { pages.push_back(std::move(page)); });
    run.execute();
    // Lengths are in tenths of a millimetre, so this is A4 on its side. A fourth row would end at
    // 2200, beyond the sheet's 2100.
    QCOMPARE(run.sheetSize(), QSizeF(2970, 2100));
    QCOMPARE(pages.size(), std::size_t(2));
    QCOMPARE(rectangleTops(pages[0]), (QList<double>{200, 700, 1200}));
}

void TestReportRun::emptyOrClosedSource_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("empty") << true;
    QTest::newRow("not open") << false;
}

void TestReportRun::emptyOrClosedSource()
{
    QFETCH(bool, open);
    // The pointer is kept to read the call counter after the run; the design owns the source and
    // is still alive then.
    auto source = new FakeSource({}, open);
    auto d = design(source, 100, 61);
    const auto pages = runPages(*d);
    QCOMPARE(pages.size(), std::size_t(1));
    // A source that is not open must not be asked for its first row at all, while an open one is
    // asked once even if it turns out empty.
    QCOMPARE(source->firstCalls, open ? 1 : 0);
    // Header, one detail band (its rectangle drawn, its field empty), then the summary.
    QCOMPARE(bandTops(pages[0]), (QList<double>{100, 200, 261}));
    QCOMPARE(rectangleTops(pages[0]), QList<double>{200});
    // Both cases print the same page. The field without a row leaves no text behind, and the sum
    // over no rows is "0".
    QCOMPARE(allTexts(pages[0]), (QStringList{QStringLiteral("Header"), QStringLiteral("0")}));
}

void TestReportRun::fixedTextTakesItsTextWidth()
{
    auto d = design(new FakeSource(), 100, 61, false);
    d->pageHeader->elements = {ReportElement::fixedText(QStringLiteral("Tanggal :"), 50, 20, 45)};
    // The box is widened after fixedText made it, so the width checked below can come only from
    // the text itself.
    d->pageHeader->elements[0].box.setWidth(900); // a design width that must not matter
    const auto pages = runPages(*d);
    ReportTextMetrics metrics;
    const double width = metrics.width(QStringLiteral("Tanggal :"), ReportFont::base());
    // The header band starts at 100, 100 and the element at 50, 20 within it, hence 150 and 120
    // below. If the text is missing, value(0) gives a default primitive, and the test fails on a
    // comparison instead of reading past the list.
    const PagePrimitive text = texts(pages[0], QStringLiteral("Tanggal :")).value(0);
    QCOMPARE(text.left, 150.f);
    QCOMPARE(text.top, 120.f);
    QVERIFY(qAbs(text.width - width) < 0.01);
    // Its white box has the text's width and the design's height.
    bool whiteBoxFound = false;
    // One single primitive has to meet all four conditions; other white boxes on the page may have
    // other places and sizes.
    for (const PagePrimitive &p : ofKind(pages[0], PrimitiveKind::WhiteFill))
        whiteBoxFound |= p.left == 150.f && p.top == 120.f && qAbs(p.width - width) < 0.01 && p.height == 45.f;
    QVERIFY(whiteBoxFound);
}

void TestReportRun::lineBreaking_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("boxHeight");
    QTest::addColumn<QStringList>("lines");
    // The box is as wide as "alpha beta"; the base font's line is about 3.9 mm high.
    QTest::newRow("fits") << "alpha beta" << 45.0 << QStringList{"alpha beta"};
    // Two lines of about 39 need 78, so a box of 45 holds one line and a box of 90 holds two. A
    // line without room is left out whole. The space at the break stays at the end of the first
    // line, though the box was measured without it.
    QTest::newRow("second line dropped") << "alpha beta gamma" << 45.0 << QStringList{"alpha beta "};
    QTest::newRow("second line kept in a taller box") << "alpha beta gamma" << 90.0
                                                      << QStringList{"alpha beta ", "gamma"};
    // The hyphen stays on the line it ends, and the next line begins with the letter after it.
    QTest::newRow("after a hyphen") << "alpha-bet-gamma" << 90.0 << QStringList{"alpha-bet-", "gamma"};
    // The break comes at the carriage return though more would fit on the line, and the return
    // itself is in neither printed line.
    QTest::newRow("at a carriage return") << "alpha\rbeta" << 90.0 << QStringList{"alpha", "beta"};
}

void TestReportRun::lineBreaking()
{
    QFETCH(QString, text);
    QFETCH(double, boxHeight);
    QFETCH(QStringList, lines);
    ReportTextMetrics metrics;
    // One unit is added so that a rounding difference cannot push "alpha beta" out of a box made
    // for exactly that text.
    const double width = metrics.width(QStringLiteral("alpha beta"), ReportFont::base()) + 1;
    auto d = design(new FakeSource({{{QStringLiteral("Kode Barang"), text}}}), 100, 200, false);
    // The band is 200 high, so the taller box, from 5 to 95, still lies within it, and what is cut
    // is cut by the box.
    d->detail->elements[1].box = QRectF(10, 5, width, boxHeight);
    const auto pages = runPages(*d);
    QStringList printed = allTexts(pages[0]);
    printed.removeFirst(); // the header
    QCOMPARE(printed, lines);
    // Lines are looked up by their text, so the expected lines of one case must differ from each
    // other.
    const auto first = texts(pages[0], lines[0]).value(0);
    const double lineHeight = metrics.lineHeight(ReportFont::base());
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY(qAbs(texts(pages[0], lines[i]).value(0).top - (first.top + i * lineHeight)) < 0.01);
}

void TestReportRun::wordWiderThanBoxBreaksBetweenCharacters()
{
    ReportTextMetrics metrics;
    const QString word = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const double width = metrics.width(QStringLiteral("ABCDEFG"), ReportFont::base()) + 1;
    const QStringList lines = metrics.breakLines(word, ReportFont::base(), width);
    // About seven letters fit on a line, so twenty need three lines or more. Joined again they
    // must give the word exactly: nothing is lost and no hyphen is added.
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.join(QString()), word);
    for (const QString &line : lines)
        QVERIFY(metrics.width(line, ReportFont::base()) <= width);
    QCOMPARE(lines.first(), QStringLiteral("ABCDEFG"));
}

void TestReportRun::metricsAlikeAfterTheCacheAged_data()
{
    QTest::addColumn<ReportTextMetrics::Use>("use");
    QTest::newRow("measuring") << ReportTextMetrics::Use::Measuring;
    QTest::newRow("measuring and drawing") << ReportTextMetrics::Use::MeasuringAndDrawing;
}

// A text asked for again once the cache has aged (its results kept from before) and once it has
// aged past it (its results made again) measures, breaks and lays out as the first time.
void TestReportRun::metricsAlikeAfterTheCacheAged()
{
    QFETCH(ReportTextMetrics::Use, use);
    ReportTextMetrics metrics(use);
    const ReportFont font = ReportFont::base();
    const QString text = QStringLiteral("Kain Katun Putih");
    // The box holds the first two words and not the third, so the break falls at a known place
    // before the cache is put to work.
    const double boxWidth = metrics.width(QStringLiteral("Kain Katun"), font) + 1;
    // Gathers the results into a tuple of values. Glyphs and positions are copied out of the
    // line's runs, so the first result can still be compared after the cache has dropped or remade
    // the line.
    const auto measured = [&] {
        const ReportTextMetrics::Line &line = metrics.line(text, font);
        QList<quint32> glyphs;
        QList<QPointF> positions;
        for (const ReportTextMetrics::GlyphRun &run : line.runs)
            glyphs += run.glyphs, positions += run.positions;
        return std::tuple(metrics.width(text, font), metrics.breakLines(text, font, boxWidth), line.advance, glyphs,
                          positions);
    };
    const auto first = measured();
    QCOMPARE(std::get<1>(first), (QStringList{"Kain Katun ", "Putih"}));
    // The cache ages every 8,192 new texts: twice in the first round, once in the second.
    int asked = 0;
    // The count runs on over both rounds, so no number is asked for twice and each is a new text.
    // 20,000 texts pass 8,192 and 16,384; the 30,000 reached after the second round also pass
    // 24,576.
    for (const int others : {20000, 10000}) {
        for (const int end = asked + others; asked < end; ++asked)
            metrics.width(QString::number(asked), font);
        QVERIFY(measured() == first);
    }
}

void TestReportRun::longWordsBreakGreedily_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("maxLines");
    const QString face = QString::fromUcs4(U"\U0001F600");
    QString mixed;
    // Puts a two-unit character at every seventh place among wide and narrow letters, so breaks
    // fall at varying counts. The 300 characters hold 43 such pairs and take 343 UTF-16 units.
    for (int i = 0; i < 300; ++i)
        mixed += i % 7 == 0 ? face : QString(QLatin1Char("Wil1M"[i % 5]));
    // A limit of 1000 lines is more than these words need, so the whole word has to come out.
    QTest::newRow("300 letters of uneven widths") << mixed << 1000;
    QTest::newRow("characters beyond the BMP") << QString(face).repeated(200) << 1000;
    // Long enough that its width wraps around in Qt's fixed-point units.
    QTest::newRow("a million characters, one line shown") << QString(1000000, QLatin1Char('x')) << 1;
}

// Each line fits, takes every character that still fits after it, never ends inside a
// surrogate pair, and the lines together are the start of the word.
void TestReportRun::longWordsBreakGreedily()
{
    QFETCH(QString, word);
    QFETCH(int, maxLines);
    ReportTextMetrics metrics;
    const ReportFont font = ReportFont::base();
    const double width = metrics.width(QStringLiteral("ABCDEFG"), font) + 1;
    const QStringList lines = metrics.breakLines(word, font, width, maxLines);
    QVERIFY(!lines.isEmpty() && lines.size() <= maxLines);
    // Where the next line must begin in the word, in UTF-16 units. It moves by the size of each
    // line, so a lost or doubled character shows up in the next comparison.
    qsizetype at = 0;
    for (const QString &line : lines) {
        QVERIFY(metrics.fits(line, font, width));
        QVERIFY2(line.size() < 50, qPrintable(QString::number(line.size()))); // the box holds about 7
        QVERIFY(!line.back().isHighSurrogate());
        QCOMPARE(QStringView(word).mid(at, line.size()), QStringView(line));
        at += line.size();
        if (at < word.size()) {
            // A surrogate pair is tried as one character; half a pair would be measured as
            // something else.
            const qsizetype next = word.at(at).isHighSurrogate() ? 2 : 1;
            QVERIFY2(!metrics.fits(line + word.mid(at, next), font, width), qPrintable(line));
        }
    }
    // Fewer lines than allowed means that nothing was cut off, so the word must be used up. The
    // case limited to one line fills its limit and is not held to this.
    if (lines.size() < maxLines)
        QCOMPARE(at, word.size());
}

void TestReportRun::rightAlignedTextEndsAtRightEdge()
{
    auto d = design(new FakeSource({{{QStringLiteral("Kode Barang"), QStringLiteral("-12")}}}), 100, 61, false);
    d->detail->elements[1].alignment = ElementAlignment::Right;
    const auto pages = runPages(*d);
    const PagePrimitive text = texts(pages[0], QStringLiteral("-12")).value(0);
    QVERIFY(text.alignRight);
    // The band's left edge at 100, the box at 10 and its width of 400 put the right edge at 510,
    // whatever the width of the text.
    QCOMPARE(text.left + text.width, 100.f + 10 + 400);
}

void TestReportRun::sumOverRows()
{
    auto source = new FakeSource({{{QStringLiteral("Total Harga"), QStringLiteral("100")}},
                                  {{QStringLiteral("Total Harga"), QStringLiteral("45")}},
                                  {{QStringLiteral("Total Harga"), QStringLiteral("0.25")}}});
    auto d = design(source, 100, 61);
    const auto pages = runPages(*d);
    // 100 + 45 + 0.25: the values come as text and are added with their fractions.
    QCOMPARE(texts(pages[0], QStringLiteral("145.25")).size(), 1);
}

void TestReportRun::cancelStopsBeforeNextRowWithoutSummary()
{
    auto source = new FakeSource(FakeSource::numbered(10));
    auto d = design(source, 100, 61);
    std::vector<ReportPage> pages;
    ReportRun run(*d, [&](ReportPage &&page) { pages.push_back(std::move(page)); });
    // The hook is set after the run is made because it calls the run's cancel, as a user would in
    // the middle of a report.
    source->onMove = [&](int row) {
        if (row == 3)
            run.cancel();
    };
    run.execute();
    QVERIFY(run.wasCancelled());
    // The page begun before the cancel is still handed over, with the three rows printed by then
    // and without the sum.
    QCOMPARE(pages.size(), std::size_t(1));
    QCOMPARE(rectangleTops(pages[0]).size(), 3);
    QCOMPARE(texts(pages[0], QStringLiteral("0")).size(), 0);
    QVERIFY(!d->isRunning());
}

void TestReportRun::failureKeepsPagesMadeAndPassesOn()
{
    auto source = new FakeSource(FakeSource::numbered(60));
    source->failOnNextFrom = 50;
    auto d = design(source, 100, 61);
    std::vector<ReportPage> pages;
    ReportRun run(*d, [&](ReportPage &&page) { pages.push_back(std::move(page)); });
    // The source's own exception type must come out of execute, neither swallowed nor wrapped.
    QVERIFY_THROWS_EXCEPTION(SourceFailure, run.execute());
    // Rows 1 to 51 printed: page 1 holds 44 rows (200 + 44 * 61 = 2884 > 2870 for a 45th).
    QCOMPARE(pages.size(), std::size_t(2));
    QCOMPARE(texts(pages[1], QStringLiteral("B51")).size(), 1);
    // The running mark has to be cleared on the way out through an exception too, or the design
    // would go on counting as running.
    QVERIFY(!d->isRunning());
}

void TestReportRun::progressMovesInSteps()
{
    auto d = design(new FakeSource(FakeSource::numbered(1000)), 100, 61, false);
    QList<int> reported;
    // The pages are thrown away; the percentages alone matter here.
    ReportRun run(*d, [](ReportPage &&) {}, [&](int percent) { reported << percent; });
    run.execute();
    QVERIFY(!reported.isEmpty());
    QCOMPARE(reported.last(), 100);
    // Steps of at least 5 up to 100 allow at most 21 calls for the 1000 rows, so a listener is not
    // called for each row.
    for (int i = 1; i < reported.size(); ++i)
        QVERIFY(reported[i] - reported[i - 1] >= 5);
}

void TestReportRun::bandLinesAlongEdges()
{
    // With no rows the page holds the header, one detail band and the summary, and two of these
    // have a line. The heights with fractions show where rounding applies.
    auto d = design(new FakeSource(), 388.9, 63.5);
    d->pageHeader->bottomLine = true;
    d->summary->topLine = true;
    const auto pages = runPages(*d);
    const auto rules = ofKind(pages[0], PrimitiveKind::Rule);
    QCOMPARE(rules.size(), 2);
    // A point is 1/72 inch and an inch is 254 tenths of a millimetre, so the line is about 3.53
    // high.
    const double onePoint = 254.0 / 72.0;
    // The line keeps to the band's unrounded height and ends at 488.9, while the next band starts
    // at the rounded 489.
    QVERIFY(qAbs(rules[0].top + rules[0].height - (100 + 388.9)) < 0.01); // inside, along the bottom
    QVERIFY(qAbs(rules[0].height - onePoint) < 0.01);
    QCOMPARE(rules[1].top, float(100 + 389 + 64)); // the summary's top edge
    QVERIFY(qAbs(rules[1].width - 1899.708) < 0.01);
}

// Measuring text needs fonts and with them a GUI application, which this main function creates.
QTEST_MAIN(TestReportRun)
#include "tst_reportrun.moc"
