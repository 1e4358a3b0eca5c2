// Holds nothing but data; runs and previews change only its state flags.
#include "ReportDesign.h"

ReportDesign::ReportDesign(QString name, std::unique_ptr<ReportSource> source)
    : m_name(std::move(name)), m_source(std::move(source))
{
}

QString ReportDesign::printedTitle() const
{
    if (!pageHeader)
        return {};
    for (const ReportElement &element : pageHeader->elements) {
        if (element.kind == ElementKind::FixedText && element.font == ReportFont::title())
            return element.text;
    }
    return {};
}
