// Measures report text once, in tenths of a millimetre, whatever screen or printer shows it
// later: widths, line height and the line breaking of elements that do not fit their text.
#pragma once

#include "ReportFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

class ReportTextMetrics {
public:
    ReportTextMetrics();

    double width(const QString &text, const ReportFont &font);
    double lineHeight(const ReportFont &font);
    // Lines no wider than `width`: a line may end after a space or a hyphen (which stay on
    // it) or at a line break; a word wider than `width` is broken between characters.
    QStringList breakLines(const QString &text, const ReportFont &font, double width);

    // The font for a device of `dotsPerInch` logical resolution, sized so that its em is the
    // design's height in tenths of a millimetre when one tenth is one unit of the painter.
    static QFont deviceFont(const ReportFont &font, double dotsPerInch);

private:
    const QFontMetricsF &metrics(const ReportFont &font);

    // Measuring device: 254 dots per inch, so one dot is one tenth of a millimetre and the
    // figures never depend on a screen's resolution or on a printer's.
    QImage m_device;
    std::vector<std::pair<ReportFont, QFontMetricsF>> m_metrics;
};
