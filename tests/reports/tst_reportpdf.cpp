// Reports read back from their PDF files with poppler's tools: numbers rounded to their boxes
// and never cut, fonts at their exact sizes, the exact A4 sheet, and every page of the designs
// with its fonts embedded, its words and its ink.
#include "FakeSource.h"
#include "ReportDesigns.h"
#include "ReportOutput.h"
#include "ReportTextMetrics.h"
#include "RunPages.h"
#include "SampleDesignRows.h"
#include "SampleRows.h"
#include "TextForms.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

const QStringList kNumberFields = {"Harga", "Banyak Barang Masuk", "Total Harga", "Banyak Barang Keluar",
                                   "Stock Akhir"};

// What a poppler tool prints for `arguments`; fails the test when the tool is missing.
QString poppler(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        qFatal("%s (poppler-utils) is missing", qPrintable(tool));
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The widths of the boxes that print numbers in the five designs, in tenths of a millimetre.
QList<double> designNumberWidths()
{
    QList<double> widths;
    for (auto *factory : {ReportDesigns::createQPenerimaan_, ReportDesigns::createQPenerimaan,
                          ReportDesigns::createQPengeluaran_, ReportDesigns::createQPengeluaran,
                          ReportDesigns::createQPersediaan}) {
        auto design = factory(std::make_unique<FakeSource>());
        for (const auto *band : {&design->detail, &design->summary})
            for (const ReportElement &e : (*band)->elements)
                if ((e.kind == ElementKind::Expression || kNumberFields.contains(e.fieldName))
                    && !widths.contains(e.box.width()))
                    widths << e.box.width();
    }
    return widths;
}

// A one-band report that prints each value in a right-aligned box `width` wide, one per row.
std::unique_ptr<ReportDesign> numberColumn(const QList<double> &values, double width)
{
    std::vector<FakeSource::Row> rows;
    for (double v : values)
        rows.push_back({{"N", QString::number(v, 'g', 17)}});
    auto source = std::make_unique<FakeSource>(rows);
    source->numberFields = {"N"};
    auto design = std::make_unique<ReportDesign>(QStringLiteral("numbers"), std::move(source));
    ReportBand detail;
    detail.kind = BandKind::Detail;
    detail.height = 60;
    detail.elements = {ReportElement::dataField("N", QRectF(0, 5, width, 45), ElementAlignment::Right)};
    design->detail = detail;
    return design;
}

// The significant digits a printed number shows: those of its mantissa, leading zeros left out.
int significantDigits(const QString &text)
{
    QString mantissa = text.section(u'E', 0, 0);
    mantissa.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    while (mantissa.startsWith(u'0'))
        mantissa.remove(0, 1);
    return std::max<int>(1, int(mantissa.size()));
}

// Widths of the words of a PDF page as pdftotext's bounding boxes give them, by word.
QHash<QString, double> wordWidths(const QString &pdf)
{
    QHash<QString, double> widths;
    static const QRegularExpression word(
        QStringLiteral(R"re(xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]+)<)re"));
    for (const auto &m : word.globalMatch(poppler("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"})))
        widths.insert(m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble());
    return widths;
}

constexpr double kInkDotsPerInch = 100;

// Blocks of a square millimetre or so whose ink differs between two renderings of a page by
// more than their edges' shading does: a glyph missing, another glyph, a line moved.
int inkBlocksApart(const QImage &a, const QImage &b)
{
    constexpr int kBlock = 4;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8), gb = b.convertToFormat(QImage::Format_Grayscale8);
    // The two round the sheet's size to whole dots apart.
    const int width = std::min(ga.width(), gb.width()), height = std::min(ga.height(), gb.height());
    if (std::abs(ga.width() - gb.width()) > 1 || std::abs(ga.height() - gb.height()) > 1)
        return -1;
    int apart = 0;
    for (int by = 0; by + kBlock <= height; by += kBlock)
        for (int bx = 0; bx + kBlock <= width; bx += kBlock) {
            int inkA = 0, inkB = 0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x) {
                    inkA += 255 - ga.constScanLine(y)[x];
                    inkB += 255 - gb.constScanLine(y)[x];
                }
            apart += std::abs(inkA - inkB) > 255 * kBlock * kBlock / 3;
        }
    return apart;
}

} // namespace

Q_DECLARE_METATYPE(ReportFont)

class TestReportPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("reads the PDF with poppler's programs, which are the Linux side's; under Wine the installer's "
              "end-to-end run reads the installed tool's PDF with them");
#endif
    }
    void numbersRoundedToTheirBoxes_data();
    void numbersRoundedToTheirBoxes();
    void fontsAtTheirExactSizes_data();
    void fontsAtTheirExactSizes();
    void sheetIsExactlyA4_data();
    void sheetIsExactlyA4();
    void designPagesReadBack_data();
    void designPagesReadBack();
    void fallbackFaceReadBack();
};

void TestReportPdf::numbersRoundedToTheirBoxes_data()
{
    QTest::addColumn<double>("width");
    for (double width : designNumberWidths())
        QTest::addRow("%.2f mm", width / 10) << width;
    QTest::newRow("too narrow for a digit") << 25.0;
}

// Every value, in every number box of the designs: the text read back fits the box, is the
// value rounded to the digits it shows, and is "#" only where not even one digit fits.
void TestReportPdf::numbersRoundedToTheirBoxes()
{
    QFETCH(double, width);
    const QList<double> values = {999999999999988.0, 12345678901234.5, 1.0 / 3, 2.0 / 3, -1234567.891,
                                  0.000123456789, -5.5e-10, 1e20, 150, 0};
    QTemporaryDir dir;
    const QString pdf = dir.filePath("numbers.pdf");
    writeReportPdf(*numberColumn(values, width), pdf);
    const QStringList printed =
        poppler("pdftotext", {pdf, "-"}).split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression("\\S"));
    QCOMPARE(printed.size(), values.size());

    ReportTextMetrics metrics;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double value = values[i];
        const QString text = printed[i].trimmed();
        QVERIFY2(metrics.fits(text, ReportFont::base(), width), qPrintable(text));
        if (text.count(u'#') == text.size()) {
            for (const QString &oneDigit : {QString::number(value, 'g', 1), QString::number(value, 'e', 0)}) {
                const QString spelled =
                    oneDigit.contains(u'e')
                        ? oneDigit.section(u'e', 0, 0) + u'E' + QString::number(oneDigit.section(u'e', 1).toInt())
                        : oneDigit;
                QVERIFY2(!metrics.fits(spelled, ReportFont::base(), width), qPrintable(spelled));
            }
            continue;
        }
        const std::optional<double> read = TextForms::parseNumber(text);
        QVERIFY2(read, qPrintable(text));
        const double rounded = QString::number(value, 'e', significantDigits(text) - 1).toDouble();
        QVERIFY2(qAbs(*read - rounded) <= qAbs(rounded) * 1e-14,
                 qPrintable(QStringLiteral("%1 printed as %2").arg(value).arg(text)));
    }
    // The cases reported: a grand total a thousand times too small and a stock cut at its point.
    if (width == 243.4)
        QCOMPARE(printed[0].trimmed(), QStringLiteral("1E15"));
    if (width == 277.8)
        QCOMPARE(printed[1].trimmed(), QStringLiteral("12345678901235"));
}

void TestReportPdf::fontsAtTheirExactSizes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<ReportFont>("font");
    QTest::addColumn<double>("emMillimetres");
    QTest::newRow("base") << "Tanggal" << ReportFont::base() << 3.4396;
    QTest::newRow("title") << "Persediaan" << ReportFont::title() << 8.4667;
    QTest::newRow("company") << "Sarvanta" << ReportFont::company() << 6.35;
}

// A word's box in the PDF is its glyphs' advances wide, which the layout gives in ems: the
// width divided by those is the em the text was written at. (Its height is no measure: a
// reader takes it from metrics that differ with the kind of font embedded.)
void TestReportPdf::fontsAtTheirExactSizes()
{
    QFETCH(QString, word);
    QFETCH(ReportFont, font);
    QFETCH(double, emMillimetres);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("stock.pdf");
    writeReportPdf(*ReportDesigns::createQPersediaan(std::make_unique<FakeSource>(SampleRows::stock(2))), pdf);
    const double widthPoints = wordWidths(pdf).value(word);
    ReportTextMetrics metrics;
    const double ems = metrics.width(word, font) / font.emTenths();
    const double emPoints = widthPoints / ems;
    QVERIFY2(qAbs(emPoints * 25.4 / 72 - emMillimetres) < 0.005, qPrintable(QString::number(emPoints * 25.4 / 72)));
}

void TestReportPdf::sheetIsExactlyA4_data()
{
    QTest::addColumn<QSizeF>("sheet");
    QTest::addColumn<QString>("points");
    QTest::newRow("portrait") << QSizeF(2100, 2970) << "595.276 x 841.89";
    QTest::newRow("landscape") << QSizeF(2970, 2100) << "841.89 x 595.276";
}

void TestReportPdf::sheetIsExactlyA4()
{
    QFETCH(QSizeF, sheet);
    QFETCH(QString, points);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");
    ReportDocument document;
    document.sheetSize = sheet;
    document.pages.resize(2);
    document.pages[0].addText(QRectF(100, 100, 500, 40), QStringLiteral("A4"), ReportFont::base(), false);
    writePagesPdf(document, pdf);
    const QString info = poppler("pdfinfo", {"-f", "1", "-l", "2", pdf});
    QCOMPARE(info.count(QRegularExpression(
                 QStringLiteral("Page +\\d+ size: +%1 pts").arg(QRegularExpression::escape(points)))),
             2);
    QCOMPARE(poppler("pdftotext", {pdf, "-"}).trimmed(), QStringLiteral("A4"));
}

void TestReportPdf::designPagesReadBack_data()
{
    SampleDesigns::addDesignRows();
}

// Every page of the five designs read back from the file: each font embedded with the map
// from its glyphs to their characters, each page's words, and its ink where the page painter
// puts it (poppler's rendering beside Qt's of the same page).
void TestReportPdf::designPagesReadBack()
{
    QFETCH(int, design);
    auto d = SampleDesigns::all().at(std::size_t(design))();
    ReportDocument document;
    document.sheetSize = PageSetup::sheetSize(d->printerSettings.orientation);
    document.pages = runPages(*d);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pages.pdf");
    writePagesPdf(document, pdf);

    static const QRegularExpression fontLine(QStringLiteral(R"(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$)"));
    const QStringList fonts = poppler("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &line : fonts) {
        const QRegularExpressionMatch m = fontLine.match(line);
        QVERIFY2(m.hasMatch() && m.captured(1) == u"yes" && m.captured(3) == u"yes", qPrintable(line));
    }

    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        const ReportPage &page = document.pages[i];
        const QString number = QString::number(i + 1);
        QStringList expected;
        for (const PagePrimitive &p : page.primitives)
            if (p.kind == PrimitiveKind::Text)
                expected += page.texts.at(std::size_t(p.text)).split(u' ', Qt::SkipEmptyParts);
        QStringList read = poppler("pdftotext", {"-f", number, "-l", number, pdf, "-"})
                               .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        expected.sort();
        read.sort();
        QCOMPARE(read, expected);

        const QString prefix = dir.filePath("page");
        poppler("pdftoppm", {"-r", QString::number(kInkDotsPerInch), "-f", number, "-l", number, "-singlefile", "-gray",
                             "-png", pdf, prefix});
        const QImage shown(prefix + ".png");
        QCOMPARE(inkBlocksApart(shown, renderPage(page, document.sheetSize, kInkDotsPerInch)), 0);
    }
}

// A character the design's face lacks is drawn in the face Qt falls back on, which goes into
// the file too, and reads back; every row's text of it shares that one font.
void TestReportPdf::fallbackFaceReadBack()
{
    ReportDocument document;
    document.pages.resize(1);
    for (int i = 0; i < 40; ++i)
        document.pages[0].addText(QRectF(100, 100 + 50 * i, 800, 40), QStringLiteral("Benang \u2713 %1").arg(i),
                                  ReportFont::base(), false);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("fallback.pdf");
    writePagesPdf(document, pdf);
    const QStringList fonts = poppler("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(fonts.size(), 2);
    const QStringList lines = poppler("pdftotext", {pdf, "-"}).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0).trimmed(), QStringLiteral("Benang \u2713 0"));
    QCOMPARE(lines.value(39).trimmed(), QStringLiteral("Benang \u2713 39"));
}

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
