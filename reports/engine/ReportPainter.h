// The one painter of report pages, for the preview, printers, PDF and PNG alike: draws a
// page's primitives onto any QPainter at a given zoom. Painting never changes the page.
#pragma once

#include "ReportPage.h"

#include <QFont>
#include <QPointF>
#include <vector>

class QPainter;

class ReportPainter {
public:
    // Draws `page` with the sheet's top left corner at `origin` (device units); zoom 1 is
    // the page's real size on the painter's device, from that device's logical resolution.
    void paint(QPainter &painter, const ReportPage &page, double zoom = 1.0, QPointF origin = {});

    // Device units per tenth of a millimetre on `painter`'s device at zoom 1.
    static double unitsPerTenth(const QPainter &painter);

private:
    const QFont &fontFor(const ReportFont &font, double dotsPerInch);

    std::vector<std::pair<ReportFont, QFont>> m_fonts;
    double m_fontDotsPerInch = 0;
};
