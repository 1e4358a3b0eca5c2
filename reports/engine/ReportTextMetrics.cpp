// Hinting is off both here and in the painter, so text drawn at any scale keeps the widths
// measured here; hinted glyphs would snap to each device's pixels and drift. Widths and laid
// out lines are kept per distinct text: a long report repeats its names, dates and amounts on
// every page, and shaping them again is most of what text costs. The caches are bounded (a
// column of distinct numbers would otherwise grow them with the report) by starting afresh.
#include "ReportTextMetrics.h"

#include "FontSubstitutes.h"

#include <QGlyphRun>
#include <QTextLayout>

namespace {

constexpr double kTenthsPerInch = 254.0;
constexpr double kUnits = ReportTextMetrics::kTextUnitsPerTenth;
constexpr qsizetype kMaxCachedTexts = 16384;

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
    const int dotsPerMeter = int(kTenthsPerInch * kUnits / 0.0254 + 0.5);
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

ReportTextMetrics::Face &ReportTextMetrics::face(const ReportFont &font)
{
    for (const auto &f : m_faces)
        if (f->font == font)
            return *f;
    const QFont device = deviceFont(font, kTenthsPerInch);
    m_faces.push_back(std::make_unique<Face>(Face{font, device, QFontMetricsF(device, &m_device), {}, {}}));
    return *m_faces.back();
}

void ReportTextMetrics::makeRoom()
{
    if (++m_cached <= kMaxCachedTexts)
        return;
    for (const auto &f : m_faces) {
        f->widths.clear();
        f->lines.clear();
    }
    m_cached = 1;
}

double ReportTextMetrics::width(const QString &text, const ReportFont &font)
{
    Face &f = face(font);
    if (const auto found = f.widths.constFind(text); found != f.widths.cend())
        return *found;
    makeRoom();
    return *f.widths.insert(text, f.metrics.horizontalAdvance(text) / kUnits);
}

double ReportTextMetrics::lineHeight(const ReportFont &font)
{
    return face(font).metrics.height() / kUnits;
}

const ReportTextMetrics::Line &ReportTextMetrics::line(const QString &text, const ReportFont &font)
{
    Face &f = face(font);
    if (const auto found = f.lines.constFind(text); found != f.lines.cend())
        return *found;
    makeRoom();
    // As a single-line, unclipped QPainter::drawText sets it: line breaks count as spaces.
    QString single = text;
    single.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    QTextLayout layout(single, f.deviceFont, &m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(0x01000000);
    layout.endLayout();
    Line laidOut;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        QRawFont inTenths = run.rawFont();
        inTenths.setPixelSize(inTenths.pixelSize() / kUnits);
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position /= kUnits;
        laidOut.runs.push_back({inTenths, run.glyphIndexes(), positions});
    }
    laidOut.advance = textLine.horizontalAdvance() / kUnits;
    return *f.lines.insert(text, std::move(laidOut));
}

bool ReportTextMetrics::fits(const QString &text, const ReportFont &font, double width)
{
    return this->width(withoutTrailingSpaces(text), font) <= width + 1.0;
}

QStringList ReportTextMetrics::breakLines(const QString &text, const ReportFont &font, double width)
{
    const QFontMetricsF &m = face(font).metrics;
    const auto fits = [&](const QString &s) { return m.horizontalAdvance(withoutTrailingSpaces(s)) <= (width + 1.0) * kUnits; };
    // Most texts are one line that fits: every shorter start of it fits then too.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && this->fits(text, font, width))
        return {text};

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
