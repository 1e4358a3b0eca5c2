// Hinting is off both here and in the painter, so text drawn at any scale keeps the widths
// measured here; hinted glyphs would snap to each device's pixels and drift. Widths, laid out
// lines and broken texts are kept per distinct text: a long report repeats its names, dates
// and amounts on every page, and shaping them again is most of what text costs.
//
// Text is shaped in the face's own font at a few units per tenth: Qt keeps a glyph's metrics
// only while its box is under 256 device pixels, and at the hundred units per tenth that size
// the font, every glyph of every text was loaded from the font file again. A text with a
// character its face lacks is shaped through the font instead, with Qt's fallback faces.
#include "ReportTextMetrics.h"

#include "FontSubstitutes.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>

namespace {

constexpr double kTenthsPerInch = 254.0;
constexpr double kUnits = ReportTextMetrics::kTextUnitsPerTenth;
// Glyph boxes of the designs' 13-pixel face stay well under 256 pixels at this size, and a
// glyph's advance, kept to a 64th of a unit, misses by under a thousandth of a millimetre.
constexpr double kShapingUnits = 4;
// Texts kept since the cache last aged; as many again from before it are kept.
constexpr qsizetype kMaxCachedTexts = 8192;
constexpr std::size_t kMaxFaces = 256;
// A page file can ask for text in many scripts; the fallbacks one face keeps are bounded too.
constexpr std::size_t kMaxFallbacksPerFace = 64;
// No box on a sheet holds a line this long, and Qt's fixed-point widths wrap around for texts
// of some hundred thousand characters, which then measured as fitting anything.
constexpr qsizetype kLongestLine = 4096;

bool hasEveryCharacter(const QRawFont &font, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1)), ++i;
        if (!font.supportsCharacter(c))
            return false;
    }
    return true;
}

bool breaksAfter(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-'); }

QString withoutTrailingSpaces(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// How many characters of `word` start a line that fits: all when it fits, else at least one
// (a surrogate pair counts as one). Found by doubling and halving: a text's width only grows
// with its length, and trying each longer start in turn made a long word cost its length
// squared.
template <typename Fits>
qsizetype longestFittingStart(QStringView word, const Fits &fits)
{
    const auto pairAt = [&](qsizetype n) { // whether n falls inside a surrogate pair
        return n > 0 && n < word.size() && word.at(n - 1).isHighSurrogate() && word.at(n).isLowSurrogate();
    };
    const qsizetype first = pairAt(1) ? 2 : 1;
    if (first >= word.size() || !fits(word.left(first)))
        return std::min(first, word.size());
    qsizetype good = first;
    qsizetype bad = 0;
    for (qsizetype probe = 2 * good;; probe *= 2) {
        if (probe >= word.size()) {
            if (fits(word))
                return word.size();
            bad = word.size();
            break;
        }
        if (!fits(word.left(probe))) {
            bad = probe;
            break;
        }
        good = probe;
    }
    while (bad - good > 1) {
        const qsizetype mid = good + (bad - good) / 2;
        (fits(word.left(mid)) ? good : bad) = mid;
    }
    // Never end inside a pair: the pair goes to the next line with what follows it.
    return pairAt(good) && good - 1 >= first ? good - 1 : good;
}

} // namespace

ReportTextMetrics::ReportTextMetrics(Use use) : m_device(1, 1, QImage::Format_RGB32), m_use(use)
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
    // Bounded as the texts are: pages read from files may name many fonts between them.
    if (m_faces.size() >= kMaxFaces)
        m_faces.clear();
    const QFont device(deviceFont(font, kTenthsPerInch), &m_device);
    const QRawFont raw = QRawFont::fromFont(device);
    QRawFont shaping = raw;
    shaping.setPixelSize(raw.pixelSize() / kUnits * kShapingUnits);
    QRawFont inTenths = raw;
    inTenths.setPixelSize(raw.pixelSize() / kUnits);
    m_faces.push_back(std::make_unique<Face>(
        Face{font, device, QFontMetricsF(device, &m_device).height() / kUnits, shaping, inTenths, {}, {}, {}, {}}));
    return *m_faces.back();
}

template <typename Read>
auto ReportTextMetrics::layOut(Face &f, const QString &text, const Read &read)
{
    QTextLayout layout(text);
    // Kept past endLayout: otherwise Qt drops the shaped glyphs there and shapes the text again
    // for its glyph runs.
    layout.setCacheEnabled(true);
    const bool own = hasEveryCharacter(f.shaping, text);
    if (own)
        layout.setRawFont(f.shaping);
    else
        layout.setFont(f.deviceFont);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(0x01000000);
    layout.endLayout();
    return read(layout, textLine, own ? kShapingUnits : kUnits);
}

QRawFont ReportTextMetrics::fallbackInTenths(Face &f, const QRawFont &laidOut, double units)
{
    // Known by the font engine Qt laid the run out in, not by its name: a run of characters no
    // installed face has comes in a font without a family, whose name Qt cannot give.
    for (const auto &[known, font] : f.fallbacks)
        if (known == laidOut)
            return font;
    if (f.fallbacks.size() == kMaxFallbacksPerFace)
        f.fallbacks.clear();
    QRawFont inTenths = laidOut;
    inTenths.setPixelSize(laidOut.pixelSize() / units);
    f.fallbacks.emplace_back(laidOut, inTenths);
    return inTenths;
}

template <typename Key, typename Value, typename Make>
Value &ReportTextMetrics::cached(RecentResults<Key, Value> &cache, const Key &key, const Make &make)
{
    if (Value *found = cache.find(key))
        return *found;
    std::optional<Value> older = cache.takeOlder(key);
    if (++m_cached > kMaxCachedTexts) {
        for (const auto &f : m_faces) {
            f->widths.age();
            f->lines.age();
            f->broken.age();
        }
        m_cached = 1;
    }
    return cache.keep(key, older ? std::move(*older) : make());
}

double ReportTextMetrics::advance(Face &f, const QString &text)
{
    return layOut(f, text, [](const QTextLayout &, const QTextLine &line, double units) {
        return line.horizontalAdvance() / units;
    });
}

double ReportTextMetrics::width(const QString &text, const ReportFont &font)
{
    // The line drawn lays line breaks out as spaces, the width measured as they are.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return advance(face(font), text);
    if (m_use == Use::MeasuringAndDrawing)
        return line(text, font).advance;
    Face &f = face(font);
    return cached(f.widths, text, [&] { return advance(f, text); });
}

double ReportTextMetrics::lineHeight(const ReportFont &font)
{
    return face(font).lineHeight;
}

const ReportTextMetrics::Line &ReportTextMetrics::line(const QString &text, const ReportFont &font)
{
    Face &f = face(font);
    return cached(f.lines, text, [&] {
        // As a single-line, unclipped QPainter::drawText sets it: line breaks count as spaces.
        QString single = text;
        single.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return layOut(f, single, [&](const QTextLayout &, const QTextLine &textLine, double units) {
            Line l;
            // The line's runs, one per item, joined by font as QTextLayout::glyphRuns joins
            // them, which costs a third as much again for the hash it joins them in.
            for (const QGlyphRun &run : textLine.glyphRuns()) {
                if (run.isEmpty())
                    continue;
                // The face's own glyphs share one font, so that the painter joins their runs
                // (those of a layout in the raw font are its own, though Qt hands them on in a
                // font of its own making).
                const QRawFont inTenths =
                    units == kShapingUnits ? f.inTenths : fallbackInTenths(f, run.rawFont(), units);
                QList<QPointF> positions = run.positions();
                for (QPointF &position : positions)
                    position /= units;
                const auto joined =
                    std::find_if(l.runs.begin(), l.runs.end(), [&](const GlyphRun &r) { return r.font == inTenths; });
                if (joined == l.runs.end()) {
                    l.runs.push_back({inTenths, run.glyphIndexes(), std::move(positions)});
                } else {
                    joined->glyphs += run.glyphIndexes();
                    joined->positions += positions;
                }
            }
            l.advance = textLine.horizontalAdvance() / units;
            return l;
        });
    });
}

bool ReportTextMetrics::fits(const QString &text, const ReportFont &font, double width)
{
    const QString trimmed = withoutTrailingSpaces(text);
    return trimmed.size() <= kLongestLine && this->width(trimmed, font) <= width + 1.0;
}

QStringList ReportTextMetrics::breakLines(const QString &text, const ReportFont &font, double width,
                                          qsizetype maxLines)
{
    if (maxLines <= 0)
        return {};
    // Most texts are one line that fits: every shorter start of it fits then too.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && fits(text, font, width))
        return {text};
    Face &f = face(font);
    return cached(f.broken, Breaking{text, width, maxLines}, [&] { return brokenLines(f, text, width, maxLines); });
}

QStringList ReportTextMetrics::brokenLines(Face &f, const QString &text, double width, qsizetype maxLines)
{
    const auto fits = [&](QStringView s) {
        while (!s.isEmpty() && s.back() == QLatin1Char(' '))
            s.chop(1);
        return s.size() <= kLongestLine && advance(f, s.toString()) <= width + 1.0;
    };
    const auto joined = [](const QString &a, QStringView b) { return QString(a).append(b); };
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
            const QStringView word = QStringView(segment).mid(start, end - start);
            start = end;
            if (fits(joined(line, word))) {
                line += word;
                continue;
            }
            if (!line.isEmpty()) {
                lines << line;
                if (lines.size() >= maxLines)
                    return lines;
                line.clear();
            }
            // A word wider than the box: as many characters per line as fit, at least one.
            for (qsizetype at = 0; at < word.size();) {
                const qsizetype n = longestFittingStart(word.mid(at), fits);
                if (at + n == word.size()) {
                    line = word.mid(at).toString();
                    break;
                }
                lines << word.mid(at, n).toString();
                if (lines.size() >= maxLines)
                    return lines;
                at += n;
            }
        }
        lines << line;
        if (lines.size() >= maxLines)
            return lines;
    }
    return lines;
}
