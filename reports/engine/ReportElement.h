// One element of a band: what it prints, its box in tenths of a millimetre relative to the
// band's top left corner (the top may be negative and the box may reach past the band), and
// for text elements the font, alignment and whether it takes the width of its text.
#pragma once

#include "ReportFont.h"

#include <QRectF>
#include <QString>

enum class ElementKind { FixedText, DataField, Expression, CurrentDate, Rectangle, SideLines };
enum class ElementAlignment { Left, Right };

struct ReportElement {
    ElementKind kind = ElementKind::FixedText;
    QRectF box;
    QString text;        // caption of a fixed text, expression source of an expression
    QString fieldName;   // field of a data field, the summed field of an expression
    ReportFont font = ReportFont::base();
    ElementAlignment alignment = ElementAlignment::Left;
    bool fitsText = false;

    bool printsText() const { return kind != ElementKind::Rectangle && kind != ElementKind::SideLines; }

    // Fixed texts and the current date always take the width of their text; their design
    // width does not matter, so none is asked for.
    static ReportElement fixedText(const QString &caption, double left, double top, double height,
                                   const ReportFont &font = ReportFont::base());
    static ReportElement currentDate(double left, double top, double height);
    static ReportElement dataField(const QString &field, const QRectF &box, ElementAlignment alignment);
    // "SUM(Source.Field)": the sum of `field` over the rows printed so far.
    static ReportElement sum(const QString &expression, const QString &field, const QRectF &box,
                             ElementAlignment alignment);
    static ReportElement rectangle(const QRectF &box);
    static ReportElement sideLines(const QRectF &box);
};
