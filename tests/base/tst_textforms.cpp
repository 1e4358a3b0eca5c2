// Text forms of numbers and dates in a day-first locale with "," (Indonesian) and a month-first
// locale with "." (US English): writing, reading back, refusing, and the typing limit.
#include "TextForms.h"

#include <QTest>
#include <cmath>

// Checks TextForms by setting its locale and then comparing what it writes and reads with tables
// of expected results. Numbers and dates are each tested as written, as read and as a round trip;
// further tables cover numbers with two readings, texts guarded for interchange and the characters
// accepted while typing. The locale is state shared by the whole process, so each test sets the
// one it needs before calling anything that depends on it. Tests of date reading mostly pass a
// fixed current day, which keeps two-digit years independent of when they run.
class TstTextForms : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every data row, also after a failed one, so a locale set by one row
    // can't leak into the next.
    void cleanup() { TextForms::setLocale(QLocale::system()); }

    void formatNumber_data();
    void formatNumber();
    void formatNumberToFit_data();
    void formatNumberToFit();
    void parseNumber_data();
    void parseNumber();
    void ambiguousNumbers_data();
    void ambiguousNumbers();
    void interchangeTexts_data();
    void interchangeTexts();
    void numberCharacters_data();
    void numberCharacters();
    void formatDate_data();
    void formatDate();
    void dateRoundTrip_data();
    void dateRoundTrip();
    void parseDate_data();
    void parseDate();
    void throughText_data();
    void throughText();
};

namespace {

const char *const bothLocales[] = {"id_ID", "en_US"};

// The expected texts are written with "."; the Indonesian rows use ",".
QString inLocale(QString text, const QLocale &l)
{
    // Texts without a point, such as "1E15", pass through unchanged, as does everything in US
    // English.
    return text.replace(u'.', l.decimalPoint());
}

} // namespace

// Numbers are written with at most 15 significant digits, fixed from 0.0001 up to 999999999999999
// and with an exponent outside that. The form is chosen after rounding: 999999999999999.9 becomes
// 1E15, and 0.00009999999999999999 becomes 0.0001. Trailing zeros are dropped and zero loses its
// sign.
void TstTextForms::formatNumber_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    const struct {
        const char *name;
        double value;
        const char *text;
    } cases[] = {
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"whole", 1500, "1500"},
        {"quarter", 0.25, "0.25"},
        {"smallest fixed", 0.0001, "0.0001"},
        {"below fixed", 0.00001, "1E-5"},
        {"small with digits", 2.5e-5, "2.5E-5"},
        {"rounds up to smallest fixed", 0.00009999999999999999, "0.0001"},
        {"1E15", 1e15, "1E15"},
        {"15-digit whole", 123456789012345.0, "123456789012345"},
        {"largest fixed", 999999999999999.0, "999999999999999"},
        {"rounds over to exponent", 999999999999999.9, "1E15"},
        {"0.1 + 0.2", 0.1 + 0.2, "0.3"},
        {"one third", 1.0 / 3, "0.333333333333333"},
        {"rounded at 15th digit", 1.23456789012345678, "1.23456789012346"},
        {"negative", -1234.5, "-1234.5"},
        {"negative whole", -42, "-42"},
        {"most negative fixed whole", -999999999999999.0, "-999999999999999"},
        {"whole beyond fixed", 1234567890123456.0, "1.23456789012346E15"},
        {"negative exponent form", -1.5e20, "-1.5E20"},
        {"large exponent", 1.5e307, "1.5E307"},
        // 15 digits would round past the largest double into a text that reads as out of range.
        {"largest double stays readable", 1.7976931348623157e308, "1.7976931348623E308"},
        {"most negative double stays readable", -1.7976931348623157e308, "-1.7976931348623E308"},
    };
    for (const char *name : bothLocales) {
        const QLocale l(QString::fromLatin1(name));
        // The locale goes into the row name because every case appears once per locale, and a
        // failure must tell them apart.
        for (const auto &c : cases)
            QTest::addRow("%s %s", name, c.name) << QString::fromLatin1(name) << c.value
                                                 << inLocale(QString::fromLatin1(c.text), l);
    }
}

void TstTextForms::formatNumber()
{
    QFETCH(QString, localeName);
    QFETCH(double, value);
    QFETCH(QString, expected);
    TextForms::setLocale(QLocale(localeName));
    QCOMPARE(TextForms::formatNumber(value), expected);
}

// A box that holds `characters` characters: the shortening rule in characters, whatever font.
void TstTextForms::formatNumberToFit_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("expected");
    // The result keeps as many digits as the box allows, in whichever form holds more. In 10
    // characters 0.000123456789 fits as 0.00012346 with five digits or as 1.23457E-4 with six, so
    // the exponent wins. Digits are rounded, not cut: 999999999999988 in 12 characters loses
    // digits until it rounds up to 1E15. When even the shortest text is too long the result is
    // empty, since a cut number would read as another value.
    const struct {
        const char *name;
        double value;
        int characters;
        const char *text;
    } cases[] = {
        {"fits as it is", 1234.5, 6, "1234.5"},
        {"grand total rounds to exponent", 999999999999988.0, 12, "1E15"},
        {"stock rounds its last digit", 12345678901234.5, 14, "12345678901235"},
        {"one third", 1.0 / 3, 15, "0.3333333333333"},
        {"two thirds rounds up", 2.0 / 3, 8, "0.666667"},
        {"rounding carries", 9.96, 3, "10"},
        {"negative keeps its sign", -1234.5678, 7, "-1234.6"},
        {"exponent shorter than fixed", 0.000123456789, 10, "1.23457E-4"},
        {"fixed when as short", 123456.7, 6, "123457"},
        {"large number in exponent form", 123456789.0, 5, "1.2E8"},
        {"exponent form already", -1.5e20, 6, "-2E20"},
        {"nothing fits", 123.0, 2, ""},
        {"exponent too long", 1e20, 3, ""},
        {"zero never shortens", 0.0, 0, ""},
    };
    for (const char *name : bothLocales) {
        const QLocale l(QString::fromLatin1(name));
        for (const auto &c : cases)
            QTest::addRow("%s %s", name, c.name) << QString::fromLatin1(name) << c.value << c.characters
                                                 << inLocale(QString::fromLatin1(c.text), l);
    }
}

void TstTextForms::formatNumberToFit()
{
    QFETCH(QString, localeName);
    QFETCH(double, value);
    QFETCH(int, characters);
    QFETCH(QString, expected);
    TextForms::setLocale(QLocale(localeName));
    // The caller decides what fits through a predicate on the candidate text. Here it counts
    // characters, so the expected results don't depend on font metrics.
    QCOMPARE(TextForms::formatNumberToFit(value, [&](const QString &text) { return text.size() <= characters; }),
             expected);
}

// Reading is strict: the other locale's separator, grouping, inner spaces, infinities and values
// out of range are refused, while outer spaces are trimmed. One text past the largest double is
// accepted: 1.79769313486232E308 is that double rounded to 15 digits, slightly above it, and reads
// as the largest double. One more in the last digit, ...233E308, is refused.
void TstTextForms::parseNumber_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Compared only for accepted texts; refused rows carry 0 as a filler.
    QTest::addColumn<double>("value");
    // "." stands for the locale's separator, "," for the other one.
    const struct {
        const char *name;
        const char *text;
        bool accepted;
        double value;
    } cases[] = {
        {"whole", "1500", true, 1500},
        {"negative whole", "-42", true, -42},
        {"whole with spaces around", " 42 ", true, 42},
        {"leading zeros", "007", true, 7},
        {"15-digit whole", "999999999999999", true, 999999999999999.0},
        {"16-digit whole", "1234567890123456", true, 1234567890123456.0},
        {"whole with inner space", "4 2", false, 0},
        {"fraction", "0.25", true, 0.25},
        {"exponent", "1E15", true, 1e15},
        {"small exponent with sign", "-2.5e-5", true, -2.5e-5},
        {"plus sign", "+3", true, 3},
        {"no leading digit", ".5", true, 0.5},
        {"no trailing digit", "5.", true, 5},
        {"other separator", "1,5", false, 0},
        {"thousands separator", "1,000.5", false, 0},
        {"space as thousands separator", "1 000", false, 0},
        {"letters after digits", "12x", false, 0},
        {"empty", "", false, 0},
        {"only a sign", "-", false, 0},
        {"exponent without digits", "1e", false, 0},
        {"exponent without mantissa", "E5", false, 0},
        {"two signs", "--1", false, 0},
        {"two separators", "1.2.3", false, 0},
        {"infinity", "inf", false, 0},
        {"not a number", "nan", false, 0},
        {"overflow", "1E400", false, 0},
        {"the largest double as written", "1.79769313486232E308", true, 1.7976931348623157e308},
        {"negative largest as written", "-1.79769313486232E308", true, -1.7976931348623157e308},
        {"just past it", "1.79769313486233E308", false, 0},
        {"underflow", "1E-400", false, 0},
    };
    for (const char *name : bothLocales) {
        const QLocale l(QString::fromLatin1(name));
        for (const auto &c : cases) {
            // Swap "." and "," so each text is in this locale's terms.
            QString text = QString::fromLatin1(c.text);
            // The swap goes through U+0001 because replacing "." by "," directly would let the
            // second replacement change it again. For Indonesian, "1,000.5" first has its point
            // parked, then its comma turned into ".", and ends as "1.000,5".
            text.replace(u'.', u'\x1').replace(u',', l.groupSeparator()).replace(u'\x1', l.decimalPoint());
            QTest::addRow("%s %s", name, c.name) << QString::fromLatin1(name) << text << c.accepted << c.value;
        }
    }
}

void TstTextForms::parseNumber()
{
    QFETCH(QString, localeName);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    TextForms::setLocale(QLocale(localeName));
    const std::optional<double> read = TextForms::parseNumber(text);
    // This comes before the value is read: on a mismatch QCOMPARE leaves the function, so an empty
    // optional is never dereferenced below.
    QCOMPARE(read.has_value(), accepted);
    if (accepted)
        QCOMPARE(*read, value);
}

// A number is refused when its single separator could be a grouping mark or a decimal one, as in
// "1.000". The verdict and the message are the same in all four locales of the loop, whichever
// mark the locale uses for decimals.
void TstTextForms::ambiguousNumbers_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: the text reads one way only
    const QString thousand = "'%1' could mean 1000 or 1: write 1000 or 1, without thousands separators";
    for (const char *name : {"id_ID", "en_US", "C", "de_DE"}) {
        QTest::addRow("%s 1.000", name) << name << "1.000" << thousand.arg("1.000");
        QTest::addRow("%s 1,000", name) << name << "1,000" << thousand.arg("1,000");
        // The decimal suggestion gains a zero, -12.3450, because with three decimals it would be
        // refused again.
        QTest::addRow("%s three decimals", name)
            << name << "-12.345"
            << "'-12.345' could mean -12345 or -12.345: write -12345 or -12.3450, without thousands separators";
        // Here the zeros can go instead: 2,5 has one decimal and so only one reading. The
        // suggestion keeps the separator that was typed.
        QTest::addRow("%s zeros dropped", name)
            << name << "2,500" << "'2,500' could mean 2500 or 2,5: write 2500 or 2,5, without thousands separators";
        // Each of these breaks the grouping pattern somewhere: not exactly three digits after the
        // mark, an exponent, a leading zero or no digit in front, four digits in front, or a
        // second mark.
        for (const char *plain :
             {"2,5", "2.5", "1000", "1.5E3", "1.000E3", "0.125", "1.2340", "1234.567", ".125", "1.000.000"})
            QTest::addRow("%s %s", name, plain) << name << plain << "";
    }
    // A locale that groups with neither (a narrow space in French) has nothing to confuse.
    QTest::newRow("fr_FR 1.000") << "fr_FR" << "1.000" << "";
}

void TstTextForms::ambiguousNumbers()
{
    QFETCH(QString, localeName);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    TextForms::setLocale(QLocale(localeName));
    // No refusal turns into a null string, which compares equal to the empty one in the table.
    QCOMPARE(TextForms::ambiguousNumberRefusal(text).value_or(QString()), refusal);
    // What files and copies write never falls under the rule, in any locale.
    const double value = QLocale::c().toDouble(QString(text).replace(u',', u'.'));
    if (value != 0) {
        QCOMPARE(TextForms::ambiguousNumberRefusal(TextForms::interchangeNumber(value)), std::nullopt);
        // formatNumber alone may produce a refused text: -12.345 is written "-12.345" in US
        // English. unambiguousNumber has to turn that into one that passes.
        QCOMPARE(TextForms::ambiguousNumberRefusal(TextForms::unambiguousNumber(TextForms::formatNumber(value))),
                 std::nullopt);
    }
}

// A spreadsheet may take a text that begins with one of these signs for a formula, so an
// apostrophe is put in front. Only the first character counts: "K=1" and " =1" stay as they are. A
// leading apostrophe is guarded too; otherwise a stored "'=1" would be written unchanged and come
// back as "=1".
void TstTextForms::interchangeTexts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Kain Blacu" << "Kain Blacu";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("formula") << "=2+5" << "'=2+5";
    QTest::newRow("function") << "=HYPERLINK(\"x\")" << "'=HYPERLINK(\"x\")";
    QTest::newRow("at") << "@SUM(A1:A9)" << "'@SUM(A1:A9)";
    QTest::newRow("plus") << "+62 21" << "'+62 21";
    QTest::newRow("minus") << "-5" << "'-5";
    QTest::newRow("tab") << "\tx" << "'\tx";
    QTest::newRow("carriage return") << "\rx" << "'\rx";
    QTest::newRow("apostrophe") << "'s-Gravenhage" << "''s-Gravenhage";
    QTest::newRow("two apostrophes") << "''" << "'''";
    QTest::newRow("apostrophe and formula") << "'=1" << "''=1";
    QTest::newRow("inner formula sign") << "K=1" << "K=1";
    QTest::newRow("leading space") << " =1" << " =1";
}

void TstTextForms::interchangeTexts()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QCOMPARE(TextForms::interchangeText(stored), written);
    // Reading back removes one apostrophe, and only where a guarded character follows it, so
    // "''=1" gives "'=1".
    QCOMPARE(TextForms::textOfInterchange(written), stored);
    // Another tool's text that starts with an apostrophe before anything else is taken as written.
    QCOMPARE(TextForms::textOfInterchange(QStringLiteral("'s-Gravenhage")), QStringLiteral("'s-Gravenhage"));
}

void TstTextForms::numberCharacters_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("inIndonesian");
    QTest::addColumn<bool>("inUsEnglish");
    QTest::newRow("digit 0") << QChar(u'0') << true << true;
    QTest::newRow("digit 9") << QChar(u'9') << true << true;
    QTest::newRow("plus") << QChar(u'+') << true << true;
    QTest::newRow("minus") << QChar(u'-') << true << true;
    QTest::newRow("E") << QChar(u'E') << true << true;
    QTest::newRow("e") << QChar(u'e') << true << true;
    QTest::newRow("comma") << QChar(u',') << true << false;
    QTest::newRow("point") << QChar(u'.') << false << true;
    QTest::newRow("letter") << QChar(u'x') << false << false;
    QTest::newRow("space") << QChar(u' ') << false << false;
    // U+0663 is a digit to Unicode, so a test with QChar::isDigit() would let it through; only 0
    // to 9 may pass.
    QTest::newRow("non-latin digit") << QChar(u'\x0663') << false << false;
}

void TstTextForms::numberCharacters()
{
    QFETCH(QChar, c);
    QFETCH(bool, inIndonesian);
    QFETCH(bool, inUsEnglish);
    // Both locales are tried in the same row, so the second setLocale must fully replace the
    // first: the comma is allowed here and refused after the switch.
    TextForms::setLocale(QLocale(QStringLiteral("id_ID")));
    QCOMPARE(TextForms::isNumberCharacter(c), inIndonesian);
    TextForms::setLocale(QLocale(QStringLiteral("en_US")));
    QCOMPARE(TextForms::isNumberCharacter(c), inUsEnglish);
}

// Field order, padding and separator follow the locale's short format, but the year is written in
// full in every row.
void TstTextForms::formatDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    const QDate jan5(2026, 1, 5);
    QTest::newRow("Indonesian, padded as its format") << QLocale(QStringLiteral("id_ID")) << jan5 << "05/01/2026";
    QTest::newRow("US English, month first, unpadded") << QLocale(QStringLiteral("en_US")) << jan5 << "1/5/2026";
    QTest::newRow("year first") << QLocale(QStringLiteral("ja_JP")) << jan5 << "2026/01/05";
    QTest::newRow("dot separator") << QLocale(QStringLiteral("de_DE")) << jan5 << "05.01.2026";
    // The C locale's short format names the month in letters, so day/month/year without padding is
    // used instead.
    QTest::newRow("non-numeric short format falls back") << QLocale::c() << jan5 << "5/1/2026";
    QTest::newRow("year below 1000 keeps four digits") << QLocale(QStringLiteral("id_ID")) << QDate(987, 3, 4)
                                                      << "04/03/0987";
    QTest::newRow("invalid date is empty") << QLocale(QStringLiteral("id_ID")) << QDate() << "";
}

void TstTextForms::formatDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    TextForms::setLocale(locale);
    QCOMPARE(TextForms::formatDate(date), expected);
}

void TstTextForms::dateRoundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    // Years outside the two-digit window must survive a copy through the text.
    for (const char *name : {"id_ID", "en_US", "C", "ja_JP", "ko_KR"}) {
        // The C locale is taken from QLocale::c() directly, while the other names go through the
        // constructor.
        const QLocale l = qstrcmp(name, "C") == 0 ? QLocale::c() : QLocale(QString::fromLatin1(name));
        for (const QDate &d : {QDate(2026, 12, 31), QDate(1900, 2, 28), QDate(2150, 7, 4)})
            QTest::addRow("%s %s", name, qPrintable(d.toString(Qt::ISODate))) << l << d;
    }
}

void TstTextForms::dateRoundTrip()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    TextForms::setLocale(locale);
    // With this fixed day two-digit years would mean 1976 to 2075. A text that shortened 1900 to
    // "00" would therefore come back as 2000 and fail.
    QCOMPARE(TextForms::parseDate(TextForms::formatDate(date), QDate(2026, 6, 15)), date);
}

void TstTextForms::throughText_data()
{
    // The copies through the text form that skip the text must give what the text gives, in
    // layouts that read every date back and in those that do not (a literal between the
    // fields that differs from the first one, a suffix, a year of two digits widened).
    QTest::addColumn<QLocale>("locale");
    for (const char *name : {"id_ID", "en_US", "C", "ja_JP", "ko_KR", "de_DE", "zh_CN", "hu_HU", "bg_BG", "lt_LT"})
        QTest::addRow("%s", name) << (qstrcmp(name, "C") == 0 ? QLocale::c() : QLocale(QString::fromLatin1(name)));
}

void TstTextForms::throughText()
{
    QFETCH(QLocale, locale);
    TextForms::setLocale(locale);
    // The dates include years that need padding to four digits, both sides of the step from 9999
    // to 10000, a year before the common era and an invalid date. Only agreement with the route
    // through the text is asked for, not that each date survives.
    for (const QDate &d : {QDate(2026, 12, 20), QDate(2026, 1, 5), QDate(987, 3, 14), QDate(1, 1, 1),
                           QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()})
        QCOMPARE(TextForms::dateThroughText(d), TextForms::parseDate(TextForms::formatDate(d)));
    // 0.1 + 0.2 must come back as 0.3 and the 18-digit whole rounded to 15 digits, because that is
    // what the text holds. NaN and infinity must get the same verdict from both routes.
    for (const double v : {0.0, -0.0, 1.0, -7.0, 999999999999999.0, 1e15, 2.5, 0.1 + 0.2, 1e-5, -1234.5678,
                           123456789012345678.0, 1.7976931348623157e308, std::nan(""), HUGE_VAL}) {
        const auto fast = TextForms::numberThroughText(v), slow = TextForms::parseNumber(TextForms::formatNumber(v));
        // Equal has_value() results are what make it valid to read *slow below after testing only
        // fast.
        QCOMPARE(fast.has_value(), slow.has_value());
        if (fast) { // bit for bit: -0 gives 0 either way
            // Checked separately because 0 and -0 compare equal as values.
            QCOMPARE(std::signbit(*fast), std::signbit(*slow));
            QCOMPARE(*fast, *slow);
        }
    }
}

void TstTextForms::parseDate_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: refused
    // `today` is 15 June 2026, so two-digit years run from 1976 to 2075.
    const QString id = QStringLiteral("id_ID"), us = QStringLiteral("en_US"), c = QStringLiteral("C");
    QTest::newRow("id four-digit year") << id << "05/01/2026" << QDate(2026, 1, 5);
    QTest::newRow("id without leading zeros") << id << "5/1/2026" << QDate(2026, 1, 5);
    QTest::newRow("id spaces trimmed") << id << " 5 / 1 / 2026 " << QDate(2026, 1, 5);
    // The window reaches 49 years ahead and 50 back from 2026: 75 is 2075, but 76 would be 2076
    // and falls back to 1976.
    QTest::newRow("id window top") << id << "5/1/75" << QDate(2075, 1, 5);
    QTest::newRow("id window bottom") << id << "5/1/76" << QDate(1976, 1, 5);
    QTest::newRow("id one-digit year") << id << "5/1/7" << QDate(2007, 1, 5);
    // Without a year, the date takes the year of the day passed in, 2026.
    QTest::newRow("id day and month") << id << "5/1" << QDate(2026, 1, 5);
    QTest::newRow("us four-digit year") << us << "1/5/2026" << QDate(2026, 1, 5);
    QTest::newRow("us window") << us << "12/31/99" << QDate(1999, 12, 31);
    QTest::newRow("us month and day") << us << "1/5" << QDate(2026, 1, 5);
    QTest::newRow("C locale day first") << c << "5/1/2026" << QDate(2026, 1, 5);
    QTest::newRow("id 31 February") << id << "31/02/2026" << QDate();
    QTest::newRow("us 31 February") << us << "2/31/2026" << QDate();
    // A month of 13 is refused rather than read in the other order as 13 January.
    QTest::newRow("id month 13") << id << "1/13/2026" << QDate();
    QTest::newRow("id day 0") << id << "0/1/2026" << QDate();
    // 2027 isn't a leap year, so the day has to be checked against the year too.
    QTest::newRow("id 29 February of a common year") << id << "29/2/2027" << QDate();
    QTest::newRow("id other separator") << id << "5-1-2026" << QDate();
    QTest::newRow("id dots") << id << "5.1.2026" << QDate();
    QTest::newRow("id four numbers") << id << "5/1/2026/1" << QDate();
    QTest::newRow("id one number") << id << "5" << QDate();
    QTest::newRow("id empty part") << id << "5//2026" << QDate();
    QTest::newRow("id letters") << id << "5/Jan/2026" << QDate();
    QTest::newRow("id three-digit day") << id << "005/1/2026" << QDate();
    QTest::newRow("id empty") << id << "" << QDate();
    QTest::newRow("id garbage") << id << "besok" << QDate();
}

void TstTextForms::parseDate()
{
    QFETCH(QString, localeName);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    TextForms::setLocale(localeName == u"C" ? QLocale::c() : QLocale(localeName));
    const std::optional<QDate> read = TextForms::parseDate(text, QDate(2026, 6, 15));
    // Refusal becomes an invalid QDate, and two invalid dates compare equal, so refused rows need
    // no separate flag.
    QCOMPARE(read.value_or(QDate()), expected);
}

QTEST_GUILESS_MAIN(TstTextForms)
#include "tst_textforms.moc"
