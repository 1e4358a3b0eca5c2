// Works in tenths of a millimetre under a scaling transform, so the same numbers reach every
// device; lines of cells are cosmetic (one device pixel wide) whatever the zoom.
#include "ReportPainter.h"

#include "ReportTextMetrics.h"

#include <QPaintDevice>
#include <QPainter>

double ReportPainter::unitsPerTenth(const QPainter &painter)
{
    return painter.device()->logicalDpiX() / 254.0;
}

const QFont &ReportPainter::fontFor(const ReportFont &font, double dotsPerInch)
{
    if (dotsPerInch != m_fontDotsPerInch) {
        m_fonts.clear();
        m_fontDotsPerInch = dotsPerInch;
    }
    for (const auto &[f, q] : m_fonts)
        if (f == font)
            return q;
    m_fonts.emplace_back(font, ReportTextMetrics::deviceFont(font, dotsPerInch));
    return m_fonts.back().second;
}

void ReportPainter::paint(QPainter &painter, const ReportPage &page, double zoom, QPointF origin)
{
    painter.save();
    const double scaleX = zoom * painter.device()->logicalDpiX() / 254.0;
    const double scaleY = zoom * painter.device()->logicalDpiY() / 254.0;
    painter.translate(origin);
    painter.scale(scaleX, scaleY);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPen hairline(Qt::black, 0);
    hairline.setCosmetic(true);
    painter.setBackgroundMode(Qt::TransparentMode);
    const double dotsPerInch = painter.device()->logicalDpiY();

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
        case PrimitiveKind::Text:
            painter.setPen(Qt::black);
            painter.setFont(fontFor(page.fonts.at(p.font), dotsPerInch));
            painter.drawText(box, (p.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine
                                 | Qt::TextDontClip,
                             page.texts.at(std::size_t(p.text)));
            break;
        }
    }
    painter.restore();
}
