// Constructors that keep the designs' tables short and say which settings each kind uses.
#include "ReportElement.h"

// The box gets zero width, which QRectF counts as empty and as intersecting nothing, so fitsText
// must be looked at before the box's width is used. In a page header, the first fixed text in
// ReportFont::title() is also what ReportDesign::printedTitle() returns.
ReportElement ReportElement::fixedText(const QString &caption, double left, double top, double height,
                                       const ReportFont &font)
{
    ReportElement e;
    e.kind = ElementKind::FixedText;
    e.box = QRectF(left, top, 0, height);
    e.text = caption;
    e.font = font;
    e.fitsText = true;
    return e;
}

// No date is taken here: text stays empty and the kind alone marks the element.
ReportElement ReportElement::currentDate(double left, double top, double height)
{
    ReportElement e;
    e.kind = ElementKind::CurrentDate;
    e.box = QRectF(left, top, 0, height);
    e.fitsText = true;
    return e;
}

ReportElement ReportElement::dataField(const QString &field, const QRectF &box, ElementAlignment alignment)
{
    ReportElement e;
    e.kind = ElementKind::DataField;
    e.box = box;
    e.fieldName = field;
    e.alignment = alignment;
    return e;
}

ReportElement ReportElement::sum(const QString &expression, const QString &field, const QRectF &box,
                                 ElementAlignment alignment)
{
    // The kind must be set after dataField(), which makes it DataField. The expression is stored
    // unparsed and not compared with the field, so the caller keeps the two in step.
    ReportElement e = dataField(field, box, alignment);
    e.kind = ElementKind::Expression;
    e.text = expression;
    return e;
}

ReportElement ReportElement::rectangle(const QRectF &box)
{
    ReportElement e;
    e.kind = ElementKind::Rectangle;
    e.box = box;
    return e;
}

ReportElement ReportElement::sideLines(const QRectF &box)
{
    ReportElement e = rectangle(box);
    // Like Rectangle, this kind makes printsText() false.
    e.kind = ElementKind::SideLines;
    return e;
}
