// The pages a report run makes: plain primitives placed in tenths of a millimetre from the
// sheet's top left corner, which every painter draws the same way. Kept compact (float boxes,
// texts and fonts in side tables) because a long report holds thousands of pages.
#pragma once

#include "ReportFont.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

enum class PrimitiveKind : std::uint8_t {
    WhiteFill,   // opaque white box
    Rectangle,   // white box outlined with a one-pixel line
    SideLines,   // one-pixel lines along the box's left and right edges
    Rule,        // solid black bar, the 1 pt line of a band
    Text,        // one line of text in the box, left or right aligned, transparent background
};

struct PagePrimitive {
    float left = 0, top = 0, width = 0, height = 0;
    PrimitiveKind kind = PrimitiveKind::WhiteFill;
    bool alignRight = false;
    std::uint16_t font = 0;   // index into ReportPage::fonts
    std::int32_t text = -1;   // index into ReportPage::texts

    QRectF box() const { return QRectF(left, top, width, height); }
};

struct ReportPage {
    std::vector<ReportFont> fonts;
    std::vector<QString> texts;
    std::vector<PagePrimitive> primitives;

    void add(PrimitiveKind kind, const QRectF &box);
    void addText(const QRectF &box, const QString &text, const ReportFont &font, bool alignRight);
    // Bytes this page holds on the heap, for the memory figure of the benchmark.
    std::size_t heapBytes() const;
};

// The pages of one run or one page file, all of one sheet size.
struct ReportDocument {
    QSizeF sheetSize{2100, 2970};
    std::vector<ReportPage> pages;
};
