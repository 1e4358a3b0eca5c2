// The page painter against the plainest painting of the same primitives (each on its own,
// with its own pen, brush and drawText): whatever it gathers, joins or leaves out must show
// the same ink, on the five designs' pages and on small pages where a white box matters.
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "ReportTextMetrics.h"
#include "RunPages.h"
#include "SampleDesignRows.h"
#include "UnderWine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

Q_DECLARE_METATYPE(ReportPage)

namespace {

constexpr double kDotsPerInch = 150;

QImage painted(const ReportPage &page, QSizeF sheet)
{
    QImage image = blankSheet(sheet, kDotsPerInch);
    QPainter painter(&image);
    ReportPainter().paint(painter, page);
    return image;
}

// One call per primitive, every state set for it: the painting the painter must match.
QImage paintedPlainly(const ReportPage &page, QSizeF sheet)
{
    QImage image = blankSheet(sheet, kDotsPerInch);
    QPainter painter(&image);
    const double scale = kDotsPerInch / 254.0;
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPen hairline(Qt::black, 0);
    hairline.setCosmetic(true);
    for (const PagePrimitive &p : page.primitives) {
        const QRectF box = p.box();
        switch (p.kind) {
        case PrimitiveKind::WhiteFill:
            painter.fillRect(box, Qt::white);
            break;
        case PrimitiveKind::Rectangle:
            painter.fillRect(box, Qt::white);
            painter.setPen(hairline);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            break;
        case PrimitiveKind::SideLines:
            painter.setPen(hairline);
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.drawLine(box.topRight(), box.bottomRight());
            break;
        case PrimitiveKind::Rule:
            painter.fillRect(box, Qt::black);
            break;
        case PrimitiveKind::Text: {
            // In text units, where a font keeps its exact size.
            const double units = ReportTextMetrics::kTextUnitsPerTenth;
            painter.save();
            painter.scale(1 / units, 1 / units);
            painter.setPen(Qt::black);
            painter.setFont(ReportTextMetrics::deviceFont(page.fonts.at(p.font), kDotsPerInch / units));
            painter.drawText(QRectF(box.topLeft() * units, box.size() * units),
                             (p.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine
                                 | Qt::TextDontClip,
                             page.texts.at(std::size_t(p.text)));
            painter.restore();
            break;
        }
        }
    }
    return image;
}

// Glyph edges may differ by a shade where a glyph lands a 64th of a unit apart; ink that is
// there in one and missing in the other differs by far more.
int pixelsApart(const QImage &a, const QImage &b)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            apart += std::abs(qGray(p[x]) - qGray(q[x])) > 96;
    }
    return apart;
}

// Wine's DirectWrite draws a glyph at its em size cut to whole pixels (IDWriteFactory::
// CreateGlyphRunAnalysis draws em 34.4 as em 34; em 34.0, 34.4 and 34.9 give the same ink), which
// Windows' does not: the painter's text, sized in tenths of a millimetre, then shows less ink
// than plain text sized in hundredths of them. There the pages are compared without their text.
const char *const textUnderWine = "Wine's DirectWrite draws glyphs at whole-pixel em sizes (em 34.4 as 34), "
                                  "so the text's ink is not compared there; the rest of the page matched";

ReportPage withoutText(const ReportPage &page)
{
    ReportPage bare = page;
    std::erase_if(bare.primitives, [](const PagePrimitive &p) { return p.kind == PrimitiveKind::Text; });
    return bare;
}

// The page as painted here: whole, or without its text under Wine.
ReportPage comparable(const ReportPage &page)
{
    return underWine() ? withoutText(page) : page;
}

ReportPage pageOf(std::initializer_list<std::pair<PrimitiveKind, QRectF>> primitives)
{
    ReportPage page;
    for (const auto &[kind, box] : primitives)
        if (kind == PrimitiveKind::Text)
            page.addText(box, QStringLiteral("Benang 12,5"), ReportFont::base(), false);
        else
            page.add(kind, box);
    return page;
}

} // namespace

class TestReportPainter : public QObject {
    Q_OBJECT
private slots:
    void designPagesMatchPlainPainting_data();
    void designPagesMatchPlainPainting();
    void whiteBoxesMatchPlainPainting_data();
    void whiteBoxesMatchPlainPainting();
};

void TestReportPainter::designPagesMatchPlainPainting_data()
{
    SampleDesigns::addDesignRows();
}

void TestReportPainter::designPagesMatchPlainPainting()
{
    QFETCH(int, design);
    auto d = SampleDesigns::all().at(std::size_t(design))();
    const QSizeF sheet = PageSetup::sheetSize(d->printerSettings.orientation);
    bool textLeftOut = false;
    for (const ReportPage &page : runPages(*d)) {
        const ReportPage compared = comparable(page);
        QCOMPARE(pixelsApart(painted(compared, sheet), paintedPlainly(compared, sheet)), 0);
        textLeftOut = textLeftOut || compared.primitives.size() < page.primitives.size();
    }
    if (textLeftOut)
        QSKIP(textUnderWine);
}

void TestReportPainter::whiteBoxesMatchPlainPainting_data()
{
    using K = PrimitiveKind;
    QTest::addColumn<ReportPage>("page");
    QTest::newRow("white box over side lines")
        << pageOf({{K::SideLines, {100, 100, 400, 60}}, {K::WhiteFill, {90, 110, 200, 30}}});
    QTest::newRow("white box over a rule")
        << pageOf({{K::Rule, {100, 100, 400, 4}}, {K::WhiteFill, {150, 90, 50, 30}}});
    QTest::newRow("white box over text") << pageOf(
        {{K::Text, {100, 100, 400, 45}}, {K::WhiteFill, {120, 110, 30, 10}}});
    QTest::newRow("white box over an outline")
        << pageOf({{K::Rectangle, {100, 100, 400, 200}}, {K::WhiteFill, {80, 150, 40, 40}}});
    QTest::newRow("white box then text on blank paper")
        << pageOf({{K::WhiteFill, {100, 100, 400, 45}}, {K::Text, {100, 100, 400, 45}}});
    QTest::newRow("rows of a band")
        << pageOf({{K::WhiteFill, {100, 100, 1000, 63}}, {K::SideLines, {100, 100, 300, 63}},
                   {K::WhiteFill, {110, 105, 250, 45}}, {K::Text, {110, 105, 250, 45}},
                   {K::WhiteFill, {100, 163, 1000, 63}}, {K::SideLines, {100, 163, 300, 63}},
                   {K::WhiteFill, {110, 168, 250, 45}}, {K::Text, {110, 168, 250, 45}}});
    QTest::newRow("nested cells") << pageOf({{K::Rectangle, {100, 100, 800, 130}}, {K::Rectangle, {100, 100, 500, 130}},
                                             {K::Rectangle, {100, 100, 200, 130}}});
}

void TestReportPainter::whiteBoxesMatchPlainPainting()
{
    QFETCH(ReportPage, page);
    const QSizeF sheet(2100, 2970);
    const ReportPage compared = comparable(page);
    QCOMPARE(pixelsApart(painted(compared, sheet), paintedPlainly(compared, sheet)), 0);
    if (compared.primitives.size() < page.primitives.size())
        QSKIP(textUnderWine);
}

QTEST_MAIN(TestReportPainter)
#include "tst_reportpainter.moc"
