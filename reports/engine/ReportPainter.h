// The one painter of report pages, for the preview, printers, PDF and PNG alike: draws a
// page's primitives onto any QPainter at a given zoom. Painting never changes the page.
#pragma once

#include "ReportPage.h"
#include "ReportTextMetrics.h"

#include <QLineF>
#include <QPointF>
#include <QRawFont>
#include <memory>
#include <vector>

class QPainter;

class ReportPainter {
public:
    // `text` may be the run's that makes the pages: their texts are then laid out already.
    explicit ReportPainter(std::shared_ptr<ReportTextMetrics> text = std::make_shared<ReportTextMetrics>())
        : m_text(std::move(text))
    {
    }

    // Draws `page` with the sheet's top left corner at `origin` (device units); zoom 1 is
    // the page's real size on the painter's device, from that device's logical resolution.
    void paint(QPainter &painter, const ReportPage &page, double zoom = 1.0, QPointF origin = {});

    // Device units per tenth of a millimetre on `painter`'s device at zoom 1.
    static double unitsPerTenth(const QPainter &painter);

    // Whether the white box of primitive `index` would change nothing: nothing painted before
    // it since the sheet (or a white box holding it) was blank reaches into it.
    static bool whiteBoxChangesNothing(const ReportPage &page, std::size_t index);
    // Cells side by side share their edges: each line once, in one order whatever the cells'.
    static void dropRepeatedLines(std::vector<QLineF> &lines);

private:
    enum class Batch { None, WhiteBoxes, BlackBoxes, Lines, Glyphs };
    // Paints what is gathered when the next primitive is of another batch.
    void gather(QPainter &painter, Batch batch);
    void flush(QPainter &painter);
    void fill(QPainter &painter, const std::vector<QRectF> &boxes, Qt::GlobalColor color);
    // Glyphs gathered into one run while they share a font; drawGlyphs paints what is gathered.
    void addGlyphs(QPainter &painter, const ReportTextMetrics::GlyphRun &run, QPointF offset);
    void drawGlyphs(QPainter &painter);

    std::shared_ptr<ReportTextMetrics> m_text;
    Batch m_batch = Batch::None;
    std::vector<QRectF> m_boxes;
    std::vector<QLineF> m_lines;
    QRawFont m_glyphFont;
    QList<quint32> m_glyphIndexes;
    QList<QPointF> m_glyphPositions;
};
