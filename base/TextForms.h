// The text forms of numbers and dates in the user's locale: the one place that decides how a
// double or a date is written for a grid, a report or a copy, and how a typed text is read back.
#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

namespace TextForms {

// The locale every text form uses; QLocale::system() unless a test sets another.
QLocale locale();
void setLocale(const QLocale &locale);

// General number format: at most 15 significant digits, no trailing zeros, no thousands
// separators, fixed notation for 0.0001 <= |v| < 1E15, otherwise exponent form (1E15, 2.5E-5).
QString formatNumber(double value);
// The general format shortened for a box: formatNumber(value) when `fits` takes it, otherwise
// the value rounded to as many significant digits (14 down to 1) as give a text `fits` takes,
// in the shorter of fixed and exponent notation; empty when not even one digit fits.
QString formatNumberToFit(double value, const std::function<bool(const QString &)> &fits);
// Reads either notation with the locale's decimal separator; nullopt when the text is no number.
std::optional<double> parseNumber(const QString &text);
// parseNumber(formatNumber(value)): the number a copy through the text form gives, worked out
// without the text where the general format writes a whole number's own digits.
std::optional<double> numberThroughText(double value);
// The characters a double field takes while typing: "+", "-", digits, "E", "e", the separator.
bool isNumberCharacter(QChar c);

// Dates: the order and separator of the locale's short date format with a four-digit year;
// day/month/year with "/" where that format is not numeric.
QString formatDate(const QDate &date);
// One- or two-digit years fall in the window from 50 years before to 49 after `today`'s year;
// two numbers are day and month (in the format's order) of `today`'s year.
// `today` defaults to the clock's date, read only when the text needs it (reading it costs a
// look at the time zone file, and a Save reads thousands of dates).
std::optional<QDate> parseDate(const QString &text, std::optional<QDate> today = std::nullopt);
// parseDate(formatDate(date)): the date a copy through the text form gives, without the text
// where the locale's layout is known to give every date with a year from 1 to 9999 back.
std::optional<QDate> dateThroughText(const QDate &date);

// The interchange forms of files, pastes and command lines, the same in every locale: numbers
// with "." as their decimal point and dates in ISO form (YYYY-MM-DD). They are taken beside
// the locale's own forms, never in their place.
QString interchangeNumber(double value);          // unambiguousNumber of formatNumber with "."
// The number text with its "." turned into the locale's separator; unchanged when the text
// already holds the locale's separator or the locale's separator is ".".
QString withLocaleSeparator(const QString &numberText);
QString isoDate(const QDate &date);               // empty for an invalid date
// A text in ISO form that is a real date; nullopt otherwise.
std::optional<QDate> parseIsoDate(const QString &text);

// A number text whose value hangs on which of "." and "," is its decimal point: one to three
// digits (not a lone 0), one of the two once, and three digits after it, read in a locale that
// groups digits with the other of the two. In Indonesian "1.000" is a thousand, in the
// interchange form one; no reading can tell, so such a text is refused with this message,
// which says how to write either meaning. Nullopt for any other text, or in another locale.
std::optional<QString> ambiguousNumberRefusal(const QString &numberText);
// The number text with a zero added where the rule above could take it for a grouped whole
// number in some locale ("1.234" gives "1.2340"): the form files and copies are written in.
QString unambiguousNumber(const QString &numberText);

// Texts in files and copies: one that a spreadsheet would take for a formula (starting with
// "=", "+", "-", "@", a tab or a carriage return) is written after an apostrophe, and so is one
// that starts with an apostrophe itself. Reading takes the apostrophe off such a text again, so
// every stored text comes back exactly, and any other text is taken as written.
QString interchangeText(const QString &text);
QString textOfInterchange(const QString &written);
// The locale's short form of an ISO date text; any other text unchanged, for the locale's
// own reading to take or refuse.
QString localDateText(const QString &text);

} // namespace TextForms
