// Works in tenths of a millimetre under a scaling transform, so the same numbers reach every
// device; lines of cells are cosmetic (one device pixel wide) whatever the zoom.
//
// Painting costs what the device does per call and per change of pen or brush, above all in a
// PDF, where each change writes state into the page and a fill without a pen brackets its
// own transform. So the pen stays one black line of one device pixel throughout (a width, not
// a cosmetic pen, which would make the PDF carry the transform into every primitive),
// neighbouring primitives of one kind go in one call, white boxes that would cover only blank
// paper are left out, and text is drawn from glyph runs laid out once per distinct text and
// font, the texts of one font side by side joined into one run.
#include "ReportPainter.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <tuple>

namespace {

// How far ink may reach beyond its primitive's box: a hairline is one device pixel (about
// 2.6 tenths on a 96 dpi screen), a glyph may overhang its advance by a little of its height.
constexpr double kLineReach = 3.0;
constexpr double kTextReach = 0.25; // of the text box's height
// Looking back further than this for ink costs more than the white box it could save.
constexpr std::size_t kMaxLookBack = 64;

QRectF grown(const QRectF &r, double by) { return r.adjusted(-by, -by, by, by); }

// Whether two boxes of no negative size lie apart, so that neither meets nor holds the other:
// found inline, where QRectF's tests are calls into Qt, and most of what a white box looks
// back on is a cell beside it.
bool apart(const QRectF &a, const QRectF &b)
{
    return a.width() >= 0 && a.height() >= 0 && b.width() >= 0 && b.height() >= 0
           && (a.right() < b.left() || b.right() < a.left() || a.bottom() < b.top() || b.bottom() < a.top());
}

bool meets(const QRectF &a, const QRectF &b)
{
    return !apart(a, b) && a.intersects(b);
}

bool reaches(const PagePrimitive &p, const QRectF &area)
{
    const QRectF box = p.box();
    switch (p.kind) {
    case PrimitiveKind::WhiteFill:
        return false;
    case PrimitiveKind::Rectangle: {
        // Its outline only: the inside is white.
        const QRectF outer = grown(box, kLineReach);
        const QRectF inner = box.adjusted(kLineReach, kLineReach, -kLineReach, -kLineReach);
        return meets(outer, area) && !(inner.isValid() && inner.contains(area));
    }
    case PrimitiveKind::SideLines:
        return meets(grown(QRectF(box.left(), box.top(), 0, box.height()), kLineReach), area)
               || meets(grown(QRectF(box.right(), box.top(), 0, box.height()), kLineReach), area);
    case PrimitiveKind::Rule:
        return meets(grown(box, kLineReach), area);
    case PrimitiveKind::Text:
        return meets(grown(box, kTextReach * box.height() + kLineReach), area);
    }
    return true;
}

} // namespace

double ReportPainter::unitsPerTenth(const QPainter &painter)
{
    return painter.device()->logicalDpiX() / 254.0;
}

bool ReportPainter::whiteBoxChangesNothing(const ReportPage &page, std::size_t index)
{
    const QRectF area = page.primitives[index].box();
    for (std::size_t k = index, looked = 0; k-- > 0; ++looked) {
        if (looked == kMaxLookBack)
            return false;
        const PagePrimitive &earlier = page.primitives[k];
        if (reaches(earlier, area))
            return false;
        const bool whitens = earlier.kind == PrimitiveKind::WhiteFill || earlier.kind == PrimitiveKind::Rectangle;
        if (whitens && !apart(earlier.box(), area) && earlier.box().contains(area))
            return true;
    }
    return true; // the sheet itself is white
}

void ReportPainter::dropRepeatedLines(std::vector<QLineF> &lines)
{
    // One stroke of a shared edge is the same ink as two.
    std::sort(lines.begin(), lines.end(), [](const QLineF &a, const QLineF &b) {
        return std::tuple(a.x1(), a.y1(), a.x2(), a.y2()) < std::tuple(b.x1(), b.y1(), b.x2(), b.y2());
    });
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

void ReportPainter::fill(QPainter &painter, const std::vector<QRectF> &boxes, Qt::GlobalColor color)
{
    const QPen pen = painter.pen();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRects(boxes.data(), int(boxes.size()));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
}

void ReportPainter::addGlyphs(QPainter &painter, const ReportTextMetrics::GlyphRun &run, QPointF offset)
{
    if (run.font != m_glyphFont) {
        drawGlyphs(painter);
        m_glyphFont = run.font;
    }
    m_glyphIndexes.append(run.glyphs);
    for (const QPointF &position : run.positions)
        m_glyphPositions.append(position + offset);
}

void ReportPainter::drawGlyphs(QPainter &painter)
{
    if (m_glyphIndexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_glyphFont);
    run.setGlyphIndexes(m_glyphIndexes);
    run.setPositions(m_glyphPositions);
    painter.drawGlyphRun(QPointF(), run);
    m_glyphIndexes.clear();
    m_glyphPositions.clear();
}

void ReportPainter::gather(QPainter &painter, Batch batch)
{
    if (batch != m_batch)
        flush(painter);
    m_batch = batch;
}

void ReportPainter::flush(QPainter &painter)
{
    switch (m_batch) {
    case Batch::None:
        break;
    case Batch::WhiteBoxes:
    case Batch::BlackBoxes:
        fill(painter, m_boxes, m_batch == Batch::WhiteBoxes ? Qt::white : Qt::black);
        m_boxes.clear();
        break;
    case Batch::Lines:
        dropRepeatedLines(m_lines);
        painter.drawLines(m_lines.data(), int(m_lines.size()));
        m_lines.clear();
        break;
    case Batch::Glyphs:
        drawGlyphs(painter);
        break;
    }
    m_batch = Batch::None;
}

void ReportPainter::paint(QPainter &painter, const ReportPage &page, double zoom, QPointF origin)
{
    painter.save();
    const double scaleX = zoom * painter.device()->logicalDpiX() / 254.0;
    const double scaleY = zoom * painter.device()->logicalDpiY() / 254.0;
    painter.translate(origin);
    painter.scale(scaleX, scaleY);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // One device pixel: on a high-density screen a logical pixel is several.
    painter.setPen(QPen(Qt::black, 1.0 / (std::max(scaleX, scaleY) * painter.device()->devicePixelRatioF())));
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);

    // Primitives are gathered while they are of one kind and painted together, in their
    // order, when one of another kind is to be painted.
    const std::vector<PagePrimitive> &primitives = page.primitives;
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        const PagePrimitive &p = primitives[i];
        const QRectF box = p.box();
        switch (p.kind) {
        case PrimitiveKind::WhiteFill:
            if (!whiteBoxChangesNothing(page, i)) {
                gather(painter, Batch::WhiteBoxes);
                m_boxes.push_back(box);
            }
            break;
        case PrimitiveKind::Rule:
            gather(painter, Batch::BlackBoxes);
            m_boxes.push_back(box);
            break;
        case PrimitiveKind::Rectangle:
            // Outlined before the next box is whitened: that box may cover part of this one.
            flush(painter);
            fill(painter, {box}, Qt::white);
            painter.drawRect(box);
            break;
        case PrimitiveKind::SideLines:
            gather(painter, Batch::Lines);
            m_lines.emplace_back(box.topLeft(), box.bottomLeft());
            m_lines.emplace_back(box.topRight(), box.bottomRight());
            break;
        case PrimitiveKind::Text: {
            gather(painter, Batch::Glyphs);
            const ReportTextMetrics::Line &line =
                m_text->line(page.texts.at(std::size_t(p.text)), page.fonts.at(p.font));
            const QPointF offset(p.alignRight ? p.left + p.width - line.advance : p.left, p.top);
            for (const ReportTextMetrics::GlyphRun &run : line.runs)
                addGlyphs(painter, run, offset);
            break;
        }
        }
    }
    flush(painter);
    painter.restore();
}
