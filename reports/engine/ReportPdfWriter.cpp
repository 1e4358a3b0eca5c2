// The page's coordinates stay tenths of a millimetre from the top left corner: one transform
// at the start of each page turns them into points from the bottom left. Text is drawn with
// a text matrix that turns it upright again, each text placed relative to the one before.
// Within a text, a glyph's place is where the one before it ends by the embedded widths; only
// where the layout put it elsewhere (a kerned pair, rounding that adds up) is it moved.
#include "ReportPdfWriter.h"

#include "ReportPainter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointsPerTenth = 72.0 / 254.0;
// One dot at 1200 dots per inch, the finest line a printer makes of the designs' hairlines.
constexpr double kHairline = 254.0 / 1200.0;
// A glyph this far (tenths) from where the widths put it is moved there.
constexpr double kGlyphSlack = 0.05;

void appendPoint(std::string &out, QPointF p)
{
    PdfFile::appendNumber(out, p.x());
    out += ' ';
    PdfFile::appendNumber(out, p.y());
    out += ' ';
}

} // namespace

ReportPdfWriter::ReportPdfWriter(const QString &path, QSizeF sheetSize, std::shared_ptr<ReportTextMetrics> text)
    : m_file(path), m_sheet(sheetSize), m_pageTree(m_file.reserve()), m_resources(m_file.reserve()),
      m_text(std::move(text))
{
}

PdfFont &ReportPdfWriter::font(const QRawFont &face)
{
    for (const auto &[raw, pdf] : m_faces)
        if (raw == face)
            return *pdf;
    PdfFont *found = nullptr;
    for (const auto &f : m_fonts)
        if (f->isFace(face))
            found = f.get();
    if (!found) {
        m_fonts.push_back(std::make_unique<PdfFont>(face, m_file.reserve()));
        found = m_fonts.back().get();
    }
    m_faces.emplace_back(face, found);
    return *found;
}

void ReportPdfWriter::setFill(std::string &out, Fill fill)
{
    if (fill == m_fill)
        return;
    out += fill == Fill::White ? "1 g\n" : "0 g\n";
    m_fill = fill;
}

void ReportPdfWriter::endText(std::string &out)
{
    if (!m_inText)
        return;
    out += "ET\n";
    m_inText = false;
}

void ReportPdfWriter::flushLines(std::string &out)
{
    if (m_lines.empty())
        return;
    ReportPainter::dropRepeatedLines(m_lines);
    // From the top of the batch: the lines of one row of cells then read as those of the row
    // before, which the file's compression takes as a repeat, and are written once.
    double top = m_lines.front().y1();
    for (const QLineF &line : m_lines)
        top = std::min({top, line.y1(), line.y2()});
    out += "q 1 0 0 1 0 ";
    PdfFile::appendNumber(out, top);
    out += " cm\n";
    const QPointF shift(0, top);
    for (QLineF &line : m_lines)
        line = QLineF(line.p1() - shift, line.p2() - shift);
    // Exactly the same numbers (QLineF compares its points within a tolerance).
    const auto same = [](const QLineF &a, const QLineF &b) {
        return a.x1() == b.x1() && a.y1() == b.y1() && a.x2() == b.x2() && a.y2() == b.y2();
    };
    if (!std::equal(m_lines.begin(), m_lines.end(), m_linesWritten.begin(), m_linesWritten.end(), same)) {
        m_linesBytes.clear();
        for (const QLineF &line : m_lines) {
            appendPoint(m_linesBytes, line.p1());
            m_linesBytes += "m ";
            appendPoint(m_linesBytes, line.p2());
            m_linesBytes += "l\n";
        }
        m_linesBytes += "S Q\n";
        std::swap(m_linesWritten, m_lines);
    }
    out += m_linesBytes;
    m_lines.clear();
}

void ReportPdfWriter::drawText(std::string &out, const PagePrimitive &p, const QString &text, const ReportFont &font)
{
    const ReportTextMetrics::Line &line = m_text->line(text, font);
    const QPointF offset(p.alignRight ? p.left + p.width - line.advance : p.left, p.top);
    for (const ReportTextMetrics::GlyphRun &run : line.runs) {
        if (run.glyphs.isEmpty())
            continue;
        PdfFont &pdf = this->font(run.font);
        const double size = run.font.pixelSize();
        const QPointF start = offset + run.positions.first();
        // The font and its size stay from one text object to the next.
        if (&pdf != m_textFont || size != m_textSize) {
            out += "/F" + std::to_string(pdf.number()) + ' ';
            PdfFile::appendNumber(out, size, 3);
            out += " Tf\n";
            m_textFont = &pdf;
            m_textSize = size;
        }
        if (!m_inText) {
            setFill(out, Fill::Black);
            // Upright text at the first start; each further text moves from the one before
            // (in text space, upside down against the page's tenths).
            out += "BT 1 0 0 -1 ";
            appendPoint(out, start);
            out += "Tm [(";
            m_inText = true;
        } else {
            appendPoint(out, QPointF(start.x() - m_lineStart.x(), m_lineStart.y() - start.y()));
            out += "Td [(";
        }
        m_lineStart = start;
        double x = start.x();
        for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
            const quint32 glyph = run.glyphs[i];
            const double placed = offset.x() + run.positions[i].x();
            if (std::abs(placed - x) > kGlyphSlack) {
                out += ") ";
                PdfFile::appendNumber(out, (x - placed) * 1000 / size, 1);
                out += " (";
                x = placed;
            }
            pdf.appendCode(out, glyph, text);
            x += pdf.advance(glyph) * size / 1000;
        }
        out += ")] TJ\n";
    }
}

void ReportPdfWriter::paint(std::string &out, const ReportPage &page)
{
    m_fill = Fill::None;
    m_inText = false;
    m_textFont = nullptr;
    // Tenths from the top left corner; a hairline of one printer dot with square ends, as
    // the painter's pen has.
    out += (PdfFile::number(kPointsPerTenth, 8) + " 0 0 " + PdfFile::number(-kPointsPerTenth, 8) + " 0 "
            + PdfFile::number(m_sheet.height() * kPointsPerTenth, 4) + " cm\n" + PdfFile::number(kHairline, 4)
            + " w 2 J\n")
               .toStdString();
    const std::vector<PagePrimitive> &primitives = page.primitives;
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        const PagePrimitive &p = primitives[i];
        if (p.kind == PrimitiveKind::WhiteFill && ReportPainter::whiteBoxChangesNothing(page, i))
            continue;
        if (p.kind != PrimitiveKind::Text)
            endText(out);
        if (p.kind != PrimitiveKind::SideLines)
            flushLines(out);
        const QRectF box = p.box();
        const auto appendBox = [&] {
            appendPoint(out, box.topLeft());
            appendPoint(out, QPointF(box.width(), box.height()));
            out += "re ";
        };
        switch (p.kind) {
        case PrimitiveKind::WhiteFill:
            setFill(out, Fill::White);
            appendBox();
            out += "f\n";
            break;
        case PrimitiveKind::Rule:
            setFill(out, Fill::Black);
            appendBox();
            out += "f\n";
            break;
        case PrimitiveKind::Rectangle:
            setFill(out, Fill::White);
            appendBox();
            out += "B\n"; // filled white, then outlined
            break;
        case PrimitiveKind::SideLines:
            m_lines.emplace_back(box.topLeft(), box.bottomLeft());
            m_lines.emplace_back(box.topRight(), box.bottomRight());
            break;
        case PrimitiveKind::Text:
            drawText(out, p, page.texts.at(std::size_t(p.text)), page.fonts.at(p.font));
            break;
        }
    }
    endText(out);
    flushLines(out);
}

void ReportPdfWriter::addPage(const ReportPage &page)
{
    std::string content; // appended to a character at a time: a QByteArray's append costs more
    content.reserve(32768);
    paint(content, page);
    const int contents = m_file.reserve();
    m_file.writeStream(contents, content);
    const int number = m_file.reserve();
    m_file.writeObject(number, "<< /Type /Page /Parent " + PdfFile::reference(m_pageTree) + " /MediaBox [0 0 "
                                   + PdfFile::number(m_sheet.width() * kPointsPerTenth, 4) + ' '
                                   + PdfFile::number(m_sheet.height() * kPointsPerTenth, 4) + "] /Resources "
                                   + PdfFile::reference(m_resources) + " /Contents " + PdfFile::reference(contents)
                                   + " >>");
    m_pages.push_back(number);
}

void ReportPdfWriter::finish()
{
    QByteArray fonts;
    for (const auto &f : m_fonts) {
        f->write(m_file);
        fonts += "/F" + QByteArray::number(f->number()) + ' ' + PdfFile::reference(f->number()) + ' ';
    }
    m_file.writeObject(m_resources, "<< /Font << " + fonts + ">> >>");
    QByteArray kids;
    for (const int page : m_pages)
        kids += PdfFile::reference(page) + ' ';
    m_file.writeObject(m_pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count "
                                       + QByteArray::number(qsizetype(m_pages.size())) + " >>");
    const int catalog = m_file.reserve();
    m_file.writeObject(catalog, "<< /Type /Catalog /Pages " + PdfFile::reference(m_pageTree) + " >>");
    const int info = m_file.reserve();
    m_file.writeObject(info, "<< /Creator (PT. Sarvanta stock program) >>");
    m_file.finish(catalog, info);
}
