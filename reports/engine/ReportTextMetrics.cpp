// Hinting is off both here and in the painter, so text drawn at any scale keeps the widths
// measured here; hinted glyphs would snap to each device's pixels and drift.
#include "ReportTextMetrics.h"

#include "FontSubstitutes.h"

namespace {

constexpr double kTenthsPerInch = 254.0;

bool breaksAfter(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-'); }

QString withoutTrailingSpaces(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

} // namespace

ReportTextMetrics::ReportTextMetrics() : m_device(1, 1, QImage::Format_RGB32)
{
    const int dotsPerMeter = int(kTenthsPerInch / 0.0254 + 0.5);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

QFont ReportTextMetrics::deviceFont(const ReportFont &font, double dotsPerInch)
{
    QFont f(font.family);
    f.setBold(font.bold);
    // Points that give an em of emTenths device units; a painter scaled to tenths then draws
    // it at the design's height.
    f.setPointSizeF(font.emTenths() * 72.0 / dotsPerInch);
    f.setHintingPreference(QFont::PreferNoHinting);
    return FontSubstitutes::substituted(f);
}

const QFontMetricsF &ReportTextMetrics::metrics(const ReportFont &font)
{
    for (const auto &[f, m] : m_metrics)
        if (f == font)
            return m;
    m_metrics.emplace_back(font, QFontMetricsF(deviceFont(font, kTenthsPerInch), &m_device));
    return m_metrics.back().second;
}

double ReportTextMetrics::width(const QString &text, const ReportFont &font)
{
    return metrics(font).horizontalAdvance(text);
}

double ReportTextMetrics::lineHeight(const ReportFont &font)
{
    return metrics(font).height();
}

QStringList ReportTextMetrics::breakLines(const QString &text, const ReportFont &font, double width)
{
    const QFontMetricsF &m = metrics(font);
    const auto fits = [&](const QString &s) { return m.horizontalAdvance(withoutTrailingSpaces(s)) <= width; };

    QStringList lines;
    QString paragraph = text;
    paragraph.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    for (const QString &segment : paragraph.split(QLatin1Char('\r'))) {
        QString line;
        qsizetype start = 0;
        while (start < segment.size()) {
            qsizetype end = start;
            while (end < segment.size() && !breaksAfter(segment.at(end)))
                ++end;
            while (end < segment.size() && segment.at(end) == QLatin1Char(' '))
                ++end;
            if (end < segment.size() && segment.at(end) == QLatin1Char('-'))
                ++end;
            const QString word = segment.mid(start, end - start);
            start = end;
            if (fits(line + word)) {
                line += word;
                continue;
            }
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            if (fits(word)) {
                line = word;
                continue;
            }
            // A word wider than the box: as many characters per line as fit, at least one.
            for (QChar c : word) {
                if (!line.isEmpty() && !fits(line + c)) {
                    lines << line;
                    line.clear();
                }
                line += c;
            }
        }
        lines << line;
    }
    return lines;
}
