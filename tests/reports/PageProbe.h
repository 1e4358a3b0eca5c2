// Questions the report tests ask of a page: its texts and where they stand, its primitives
// of one kind. Places are in tenths of a millimetre from the sheet's top left corner.
#pragma once

#include "ReportPage.h"

#include <QList>

namespace PageProbe {

inline QList<PagePrimitive> ofKind(const ReportPage &page, PrimitiveKind kind)
{
    QList<PagePrimitive> found;
    for (const PagePrimitive &p : page.primitives)
        if (p.kind == kind)
            found << p;
    return found;
}

inline QString textOf(const ReportPage &page, const PagePrimitive &p) { return page.texts.at(std::size_t(p.text)); }

inline QList<PagePrimitive> texts(const ReportPage &page, const QString &text)
{
    QList<PagePrimitive> found;
    for (const PagePrimitive &p : ofKind(page, PrimitiveKind::Text))
        if (textOf(page, p) == text)
            found << p;
    return found;
}

inline QStringList allTexts(const ReportPage &page)
{
    QStringList found;
    for (const PagePrimitive &p : ofKind(page, PrimitiveKind::Text))
        found << textOf(page, p);
    return found;
}

inline QList<double> rectangleTops(const ReportPage &page)
{
    QList<double> tops;
    for (const PagePrimitive &p : ofKind(page, PrimitiveKind::Rectangle))
        tops << p.top;
    return tops;
}

// Tops of the band backgrounds: white fills as wide as a band, starting at the left margin.
inline QList<double> bandTops(const ReportPage &page)
{
    QList<double> tops;
    for (const PagePrimitive &p : ofKind(page, PrimitiveKind::WhiteFill))
        if (qAbs(p.left - 100) < 0.01 && qAbs(p.width - 1899.708) < 0.1)
            tops << p.top;
    return tops;
}

} // namespace PageProbe
