// Building a page; a page's fonts are few, so a linear look-up is the fastest.
#include "ReportPage.h"

#include <algorithm>

namespace {

PagePrimitive primitiveAt(PrimitiveKind kind, const QRectF &box)
{
    PagePrimitive p;
    p.kind = kind;
    p.left = float(box.left());
    p.top = float(box.top());
    p.width = float(box.width());
    p.height = float(box.height());
    return p;
}

} // namespace

void ReportPage::add(PrimitiveKind kind, const QRectF &box)
{
    primitives.push_back(primitiveAt(kind, box));
}

void ReportPage::addText(const QRectF &box, const QString &text, const ReportFont &font, bool alignRight)
{
    PagePrimitive p = primitiveAt(PrimitiveKind::Text, box);
    p.alignRight = alignRight;
    const auto found = std::find(fonts.begin(), fonts.end(), font);
    p.font = std::uint16_t(found - fonts.begin());
    if (found == fonts.end())
        fonts.push_back(font);
    p.text = std::int32_t(texts.size());
    texts.push_back(text);
    primitives.push_back(p);
}

std::size_t ReportPage::heapBytes() const
{
    std::size_t bytes = primitives.capacity() * sizeof(PagePrimitive) + texts.capacity() * sizeof(QString)
        + fonts.capacity() * sizeof(ReportFont);
    // A text shared with the design (a caption) costs this page nothing of its own.
    for (const QString &t : texts)
        if (!t.isEmpty() && t.isDetached())
            bytes += 16 + std::size_t(t.capacity() + 1) * sizeof(QChar);
    return bytes;
}
