// The text forms of numbers and dates: how a double or a date is written in the user's locale
// and how a typed text is read back. Grids, posting, reports and the local SQL all come here.
#include "TextForms.h"

#include <QRegularExpression>
#include <QStringTokenizer>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace TextForms {

namespace {

std::optional<QLocale> &chosenLocale()
{
    static std::optional<QLocale> chosen;
    return chosen;
}

// The decimal separator as one character: Qt 6 hands it out as a string, but every locale the
// program meets has a one-character separator and the typing limit works on characters.
QChar decimalSeparator(const QLocale &l)
{
    const QString point = l.decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

// What the locale's short date format says about a numeric date: the order of day, month and
// year, whether day and month carry a leading zero, and the literal texts between the fields.
struct DateLayout {
    QString order = QStringLiteral("dmy"); // one letter per field, in the format's order
    bool dayPadded = false;
    bool monthPadded = false;
    QString prefix;                        // text before the first field
    QString separators[2] = {QStringLiteral("/"), QStringLiteral("/")};
    QString suffix;                        // text after the last field
    // Whether parseDate reads every date formatDate writes (a year from 1 to 9999) back as it
    // was; told at the first copy through the text form.
    mutable std::optional<bool> givesDatesBack;
};

// Reads QLocale's short date format. QDate::toString could write the date, but not with the
// year widened to four digits while keeping the rest, and QDate::fromString has no year window
// or two-number form, so the format is taken apart here once.
DateLayout dateLayout(const QLocale &l)
{
    const QString format = l.dateFormat(QLocale::ShortFormat);
    DateLayout layout;
    QString order;
    QString literals[4]; // before the first field, between them, after the last
    bool dayPadded = false, monthPadded = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'd' || c == u'M' || c == u'y') {
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run) == c)
                ++run;
            const bool dayOrMonth = c != u'y';
            if ((dayOrMonth && run > 2) || (!dayOrMonth && run != 2 && run != 4) || order.size() == 3
                || order.contains(c.toLower()))
                return DateLayout(); // names of months or days, or a repeated field: not numeric
            if (c == u'd')
                dayPadded = run == 2;
            if (c == u'M')
                monthPadded = run == 2;
            order += c.toLower();
            i += run;
        } else if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            if (end < 0)
                return DateLayout();
            literals[order.size()] += end == i + 1 ? QStringLiteral("'") : format.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c.isLetter()) {
            return DateLayout(); // weekday, era or anything else that is no number
        } else {
            literals[order.size()] += c;
            ++i;
        }
    }
    if (order.size() != 3 || literals[1].trimmed().isEmpty() || literals[2].trimmed().isEmpty())
        return DateLayout();
    layout.order = order;
    layout.dayPadded = dayPadded;
    layout.monthPadded = monthPadded;
    layout.prefix = literals[0];
    layout.separators[0] = literals[1];
    layout.separators[1] = literals[2];
    layout.suffix = literals[3];
    return layout;
}

// The layout of the current locale, worked out again only when the locale changes: grids
// write a date for every cell they show.
const DateLayout &currentLayout()
{
    thread_local QLocale layoutLocale = QLocale::c();
    thread_local std::optional<DateLayout> layout;
    const QLocale l = locale();
    if (!layout || !(l == layoutLocale)) {
        layout = dateLayout(l);
        layoutLocale = l;
    }
    return *layout;
}

// The number's decimal digits with zeros before them up to `width`, as
// QString::number(value).rightJustified(width, '0') writes it, without the two texts between.
void appendPadded(QString &text, int value, int width)
{
    if (value < 0) {
        text += QString::number(value).rightJustified(width, u'0');
        return;
    }
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        text += u'0';
    while (n > 0)
        text += QChar(digits[--n]);
}

// Places a year of one or two digits in the hundred years from 50 before to 49 after `current`.
int windowedYear(int shortYear, int currentYear)
{
    const int first = currentYear - 50;
    int year = first - first % 100 + shortYear;
    if (year < first)
        year += 100;
    return year;
}

// A number's digits as %e or %f wrote them, spelled as the general format spells them: no
// trailing zeros after the separator, the locale's separator.
QString spelledMantissa(QString digits)
{
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return digits.replace(u'.', decimalSeparator(locale()));
}

// `value` rounded to `digits` significant digits in exponent notation ("1.5E15") and, where the
// general format would write it so (exponent -4 to 14 after rounding), in fixed notation.
std::pair<QString, QString> roundedForms(double value, int digits)
{
    const QString exponentForm = QString::number(value, 'e', digits - 1); // "-1.2340e+05"
    const qsizetype e = exponentForm.indexOf(u'e');
    const int exponent = exponentForm.mid(e + 1).toInt();
    const QString exponentText = spelledMantissa(exponentForm.left(e)) + u'E' + QString::number(exponent);
    if (exponent < -4 || exponent >= 15)
        return {QString(), exponentText};
    const double rounded = exponentForm.toDouble();
    return {spelledMantissa(QString::number(rounded, 'f', std::max(0, digits - 1 - exponent))), exponentText};
}

// A whole number of one to three digits, "." or "," once, and three digits: a grouped
// thousand in some locales, a decimal in others.
const QRegularExpression &groupLikeNumber()
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?[1-9][0-9]{0,2})([.,])([0-9]{3})$"));
    return pattern;
}

bool startsLikeFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
    case u'\'':
        return true;
    default:
        return false;
    }
}

// A sign and at most 15 digits, alone: a whole number that a double holds exactly, read
// without parseNumber's pattern and conversion, which give the same value.
std::optional<double> wholeNumber(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 whole = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        whole = whole * 10 + (c.unicode() - u'0');
    }
    return negative ? -double(whole) : double(whole);
}

} // namespace

QLocale locale()
{
    return chosenLocale().value_or(QLocale::system());
}

void setLocale(const QLocale &l)
{
    chosenLocale() = l;
}

QString formatNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // A whole number below 10^15 is what %g with 15 digits writes digit for digit, without a
    // point: the integer's own digits, written without the general format's digit generation
    // (a Save writes and reads back thousands of such numbers).
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    // %g with 15 digits already chooses between the notations by the exponent of the value
    // after rounding (fixed for -4 <= exponent < 15), which is exactly the boundary wanted even
    // where rounding carries over it; only the exponent's spelling and the separator change.
    QString general = QString::number(value, 'g', 15);
    // Next to the largest double, rounding to 15 digits carries past it into a text that reads
    // as out of range; 14 digits stay inside.
    bool fits = false;
    if (const double back = general.toDouble(&fits); !fits || !std::isfinite(back))
        general = QString::number(value, 'g', 14);
    const qsizetype e = general.indexOf(u'e');
    QString mantissa = e < 0 ? general : general.left(e);
    mantissa.replace(u'.', decimalSeparator(locale()));
    if (e < 0)
        return mantissa;
    const int exponent = general.mid(e + 1).toInt();
    return mantissa + u'E' + QString::number(exponent);
}

QString formatNumberToFit(double value, const std::function<bool(const QString &)> &fits)
{
    const QString general = formatNumber(value);
    if (fits(general))
        return general;
    if (!std::isfinite(value) || value == 0)
        return QString();
    for (int digits = 15; digits >= 1; --digits) {
        const auto [fixed, exponent] = roundedForms(value, digits);
        const bool fixedFits = !fixed.isEmpty() && fits(fixed);
        const bool exponentFits = fits(exponent);
        if (fixedFits && (!exponentFits || fixed.size() <= exponent.size()))
            return fixed;
        if (exponentFits)
            return exponent;
    }
    return QString();
}

std::optional<double> parseNumber(const QString &text)
{
    if (const auto whole = wholeNumber(QStringView(text).trimmed()))
        return whole;
    // Written out rather than left to QLocale::toDouble, which also takes thousands separators
    // and surrounding text forms the field must refuse.
    const QChar sep = decimalSeparator(locale());
    thread_local QChar patternSep;
    thread_local QRegularExpression pattern;
    if (pattern.pattern().isEmpty() || patternSep != sep) {
        const QString s = QRegularExpression::escape(QString(sep));
        pattern.setPattern(QStringLiteral("^[+-]?([0-9]+(%1[0-9]*)?|%1[0-9]+)([eE][+-]?[0-9]+)?$").arg(s));
        patternSep = sep;
    }
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    QString plain = trimmed;
    plain.replace(sep, u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (ok && std::isfinite(value))
        return value;
    // The written form of the largest doubles rounds past them at 15 digits ("1.79769313486232E308"
    // for the largest); it reads back as them rather than not at all. Its tenth (the exponent one
    // less) is a finite double to compare, with no wider type: a C runtime's long double may be
    // no wider than a double.
    const qsizetype e = plain.indexOf(u'e', 0, Qt::CaseInsensitive);
    const qlonglong exponent = e < 0 ? 0 : plain.mid(e + 1).toLongLong(&ok);
    if (e >= 0 && !ok)
        return std::nullopt;
    const double tenth =
        QLocale::c().toDouble(plain.left(e) + QStringLiteral("e") + QString::number(exponent - 1), &ok);
    constexpr double largest = std::numeric_limits<double>::max();
    if (ok && std::fabs(tenth) >= largest / 10 && std::fabs(tenth) <= 1.79769313486232e307)
        return tenth < 0 ? -largest : largest;
    return std::nullopt;
}

bool isNumberCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'E' || c == u'e'
           || c == decimalSeparator(locale());
}

std::optional<double> numberThroughText(double value)
{
    // formatNumber's own first cases, whose texts parseNumber reads exactly: "0" (also for -0),
    // and a whole number's digits, at most 15 of them.
    if (value == 0)
        return 0.0;
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return value;
    return parseNumber(formatNumber(value));
}

QString formatDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    const DateLayout &layout = currentLayout();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day); // one calendar reckoning for the three
    QString text;
    text.reserve(layout.prefix.size() + layout.separators[0].size() + layout.separators[1].size() + layout.suffix.size()
                 + 8);
    text += layout.prefix;
    for (int i = 0; i < 3; ++i) {
        const QChar field = layout.order.at(i);
        if (field == u'd')
            appendPadded(text, day, layout.dayPadded ? 2 : 1);
        else if (field == u'm')
            appendPadded(text, month, layout.monthPadded ? 2 : 1);
        else
            appendPadded(text, year, 4);
        text += i < 2 ? layout.separators[i] : layout.suffix;
    }
    return text;
}

std::optional<QDate> parseDate(const QString &text, std::optional<QDate> today)
{
    // Read through views of the text, without copies: a Save reads back thousands of dates.
    const DateLayout &layout = currentLayout();
    QStringView rest = QStringView(text).trimmed();
    const QStringView prefix = QStringView(layout.prefix).trimmed();
    const QStringView suffix = QStringView(layout.suffix).trimmed();
    if (!prefix.isEmpty() && rest.startsWith(prefix))
        rest = rest.mid(prefix.size());
    if (!suffix.isEmpty() && rest.endsWith(suffix))
        rest.chop(suffix.size());

    // Two or three numbers of one to four digits between the separators.
    std::array<int, 3> numbers{};
    std::array<qsizetype, 3> widths{};
    qsizetype count = 0;
    for (const QStringView part : rest.tokenize(QStringView(layout.separators[0]).trimmed())) {
        const QStringView number = part.trimmed();
        if (count == 3 || number.isEmpty() || number.size() > 4
            || !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        numbers[size_t(count)] = number.toInt();
        widths[size_t(count)] = number.size();
        ++count;
    }
    if (count != 2 && count != 3)
        return std::nullopt;

    QString order = layout.order;
    if (count == 2)
        order.remove(u'y');
    auto thisYear = [&today] {
        if (!today)
            today = QDate::currentDate();
        return today->year();
    };
    int day = 0, month = 0, year = 0;
    if (count == 2)
        year = thisYear();
    for (qsizetype i = 0; i < count; ++i) {
        const QChar field = order.at(i);
        const size_t at = size_t(i);
        if (field != u'y' && widths[at] > 2)
            return std::nullopt;
        if (field == u'd')
            day = numbers[at];
        else if (field == u'm')
            month = numbers[at];
        else
            year = widths[at] <= 2 ? windowedYear(numbers[at], thisYear()) : numbers[at];
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> dateThroughText(const QDate &date)
{
    const DateLayout &layout = currentLayout();
    if (!layout.givesDatesBack) {
        // formatDate writes a four-digit year, and the day and the month with one or two
        // digits, between the layout's literals; parseDate reads the runs of digits between
        // them. Where the literals hold no digit, what it reads depends on the digits' count
        // alone, not on their values: one date of each of the four shapes tells for all.
        const auto digitIn = [](const QString &text) {
            return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        };
        bool back = !digitIn(layout.prefix) && !digitIn(layout.separators[0]) && !digitIn(layout.separators[1])
                    && !digitIn(layout.suffix);
        for (const QDate &shape : {QDate(2001, 2, 3), QDate(2001, 11, 3), QDate(2001, 2, 13), QDate(2001, 11, 13)})
            back = back && parseDate(formatDate(shape), shape) == shape;
        layout.givesDatesBack = back;
    }
    if (*layout.givesDatesBack && date.isValid() && date.year() >= 1 && date.year() <= 9999)
        return date;
    return parseDate(formatDate(date));
}

QString interchangeNumber(double value)
{
    return unambiguousNumber(formatNumber(value).replace(decimalSeparator(locale()), u'.'));
}

std::optional<QString> ambiguousNumberRefusal(const QString &numberText)
{
    const QLocale l = locale();
    const QChar sep = decimalSeparator(l);
    const QString otherSep = sep == u'.' ? QStringLiteral(",") : QStringLiteral(".");
    if ((sep != u'.' && sep != u',') || l.groupSeparator() != otherSep)
        return std::nullopt;
    const QRegularExpressionMatch match = groupLikeNumber().match(numberText.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(1), point = match.captured(2);
    QString fraction = match.captured(3);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const QString decimal = fraction.isEmpty() ? whole : whole + point + fraction;
    return QStringLiteral("'%1' could mean %2 or %3: write %2 or %4, without thousands separators")
        .arg(numberText.trimmed(), whole + match.captured(3), decimal, unambiguousNumber(decimal));
}

QString unambiguousNumber(const QString &numberText)
{
    return groupLikeNumber().match(numberText).hasMatch() ? numberText + u'0' : numberText;
}

QString interchangeText(const QString &text)
{
    return startsLikeFormula(text) ? u'\'' + text : text;
}

QString textOfInterchange(const QString &written)
{
    if (written.startsWith(u'\'') && startsLikeFormula(QStringView(written).mid(1)))
        return written.mid(1);
    return written;
}

QString withLocaleSeparator(const QString &numberText)
{
    const QChar sep = decimalSeparator(locale());
    if (sep == u'.' || numberText.contains(sep))
        return numberText;
    return QString(numberText).replace(u'.', sep);
}

QString isoDate(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

std::optional<QDate> parseIsoDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString trimmed = text.trimmed();
    if (!iso.match(trimmed).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString localDateText(const QString &text)
{
    const auto date = parseIsoDate(text);
    return date ? formatDate(*date) : text;
}

} // namespace TextForms
