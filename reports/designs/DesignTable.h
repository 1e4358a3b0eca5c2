// Helpers that let a design be written as a table in millimetres, as a designer reads it;
// the design itself stores tenths of a millimetre.
#pragma once

#include "ReportBand.h"
#include "ReportElement.h"

#include <initializer_list>

namespace DesignTable {

inline double tenths(double mm) { return mm * 10.0; }
inline QRectF box(double left, double top, double width, double height)
{
    return QRectF(tenths(left), tenths(top), tenths(width), tenths(height));
}

constexpr double kLineHeight = 4.50; // every caption, date and data field is 4.5 mm high
constexpr auto Left = ElementAlignment::Left;
constexpr auto Right = ElementAlignment::Right;

inline ReportElement caption(const QString &text, double left, double top, double height = kLineHeight,
                             const ReportFont &font = ReportFont::base())
{
    return ReportElement::fixedText(text, tenths(left), tenths(top), tenths(height), font);
}
inline ReportElement today(double left, double top)
{
    return ReportElement::currentDate(tenths(left), tenths(top), tenths(kLineHeight));
}
inline ReportElement field(const QString &name, double left, double top, double width, ElementAlignment align)
{
    return ReportElement::dataField(name, box(left, top, width, kLineHeight), align);
}
inline ReportElement cell(double left, double top, double width, double height)
{
    return ReportElement::rectangle(box(left, top, width, height));
}
inline ReportElement sides(double left, double top, double width, double height)
{
    return ReportElement::sideLines(box(left, top, width, height));
}

// The header block's two large texts, each as tall as its font needs.
inline ReportElement title(const QString &text, double left, double top)
{
    return caption(text, left, top, 12.96, ReportFont::title());
}
inline ReportElement company(double left, double top)
{
    return caption(QStringLiteral("PT. Sarvanta"), left, top, 7.67, ReportFont::company());
}

inline ReportBand band(BandKind kind, double heightMm, std::vector<ReportElement> elements)
{
    ReportBand b;
    b.kind = kind;
    b.height = tenths(heightMm);
    b.elements = std::move(elements);
    return b;
}

// Appends `more` to `elements`, for designs whose drawing order joins groups of rows.
inline void append(std::vector<ReportElement> &elements, std::initializer_list<ReportElement> more)
{
    elements.insert(elements.end(), more);
}

} // namespace DesignTable
