// Measures report text once, in tenths of a millimetre, whatever screen or printer shows it
// later: widths, line height, the line breaking of elements that do not fit their text, and
// the glyphs of a line for the painter, laid out once per distinct text and font. A run and
// the writer of its pages share one, so that a text measured for the page is not shaped again
// to be drawn.
#pragma once

#include <limits>

#include "ReportFont.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ReportTextMetrics {
public:
    // One line of text as the painter draws it: glyphs placed from the top left corner of
    // its box, one run per font the line needed, and the advance right alignment takes off.
    struct GlyphRun {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Line {
        std::vector<GlyphRun> runs;
        double advance = 0;
    };

    // What the texts are measured for. Where they are drawn too (a run and the writer of its
    // pages sharing one), a width is the advance of the line laid out for drawing, so a text
    // is shaped once; where they are only measured (a run whose pages are painted later, if
    // at all), the widths alone are kept, a twentieth of a laid out line's memory.
    enum class Use { Measuring, MeasuringAndDrawing };
    explicit ReportTextMetrics(Use use = Use::MeasuringAndDrawing);

    double width(const QString &text, const ReportFont &font);
    double lineHeight(const ReportFont &font);
    // Whether `text` (without trailing spaces) fits a box `width` wide, with a tenth of grace,
    // as a box's height has: the designs' boxes were drawn to hold their texts on a grid of
    // whole pixels, and a date that misses its box by a hundredth of a millimetre stays whole.
    bool fits(const QString &text, const ReportFont &font, double width);
    // Lines that fit `width`: a line may end after a space or a hyphen (which stay on it) or
    // at a line break; a word wider than `width` is broken between characters (never inside a
    // surrogate pair). No more than `maxLines` are made: a box shows only so many, and a text
    // of a million characters need not be laid out to fill the first of them.
    QStringList breakLines(const QString &text, const ReportFont &font, double width,
                           qsizetype maxLines = std::numeric_limits<qsizetype>::max());
    // `text` laid out on one line; the reference stays valid until the next call.
    const Line &line(const QString &text, const ReportFont &font);

    // A font is sized in units of a hundredth of a tenth of a millimetre and its glyphs handed
    // on in tenths at their fractional size: Qt rounds a font's size to whole units of the
    // device it is laid out for, and in tenths that made the base font 3.40 mm high, not 3.44.
    static constexpr double kTextUnitsPerTenth = 100;

    // The font for a device of `dotsPerInch` logical resolution, sized so that its em is the
    // design's height in tenths of a millimetre when one tenth is one unit of the painter.
    static QFont deviceFont(const ReportFont &font, double dotsPerInch);

private:
    // Results kept for the texts asked for lately: when the texts of all faces are too many,
    // those not asked for since the last time go (a report repeats its names and dates on
    // every page, while a column of distinct numbers would grow the cache with the report).
    template <typename Key, typename Value>
    class RecentResults {
    public:
        Value *find(const Key &key)
        {
            const auto found = m_recent.find(key);
            return found == m_recent.end() ? nullptr : &*found;
        }
        // A value kept before the last aging, taken out to be kept again.
        std::optional<Value> takeOlder(const Key &key)
        {
            const auto found = m_older.find(key);
            if (found == m_older.end())
                return std::nullopt;
            std::optional<Value> value(std::move(*found));
            m_older.erase(found);
            return value;
        }
        Value &keep(const Key &key, Value value) { return *m_recent.insert(key, std::move(value)); }
        void age() { m_older = std::exchange(m_recent, {}); }

    private:
        QHash<Key, Value> m_recent, m_older;
    };
    // A text broken into lines of a width, at most so many.
    struct Breaking {
        QString text;
        double width;
        qsizetype maxLines;
        friend bool operator==(const Breaking &, const Breaking &) = default;
        friend size_t qHash(const Breaking &b, size_t seed) { return qHashMulti(seed, b.text, b.width, b.maxLines); }
    };
    struct Face {
        ReportFont font;
        QFont deviceFont; // resolved for the measuring device
        double lineHeight; // in tenths: Qt asks the font engine for it each time
        QRawFont shaping; // the same face and size, in a few units per tenth
        QRawFont inTenths;
        std::vector<std::pair<QRawFont, QRawFont>> fallbacks; // faces Qt fell back on, as laid out and in tenths
        RecentResults<QString, double> widths;
        RecentResults<QString, Line> lines;
        RecentResults<Breaking, QStringList> broken;
    };
    Face &face(const ReportFont &font);
    // `text` laid out on one line in `f`; `read` gets the line and the layout's units per tenth.
    template <typename Read>
    auto layOut(Face &f, const QString &text, const Read &read);
    double advance(Face &f, const QString &text);
    // `laidOut` in tenths, made once per face Qt falls back on: a font made for each line would
    // make every line's runs a font of their own.
    static QRawFont fallbackInTenths(Face &f, const QRawFont &laidOut, double units);
    // Looks `key` up in `cache`, else makes its value with `make` and keeps it.
    template <typename Key, typename Value, typename Make>
    Value &cached(RecentResults<Key, Value> &cache, const Key &key, const Make &make);
    QStringList brokenLines(Face &f, const QString &text, double width, qsizetype maxLines);

    // Measuring device: one dot is one text unit, so the figures never depend on a screen's
    // resolution or on a printer's.
    QImage m_device;
    Use m_use;
    std::vector<std::unique_ptr<Face>> m_faces;
    qsizetype m_cached = 0;
};
