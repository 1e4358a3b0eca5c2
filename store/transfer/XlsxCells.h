// What writing and reading a workbook share: cell references, the date numbers of the 1900 and
// 1904 date systems, the escapes of characters XML cannot hold, and libzip's error texts.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace XlsxCells {

inline constexpr int maxColumns = 16384; // "XFD", the last column a sheet has
inline constexpr int maxRows = 1048576;

// "A" for column 0, "AB" for 27.
QString columnName(int column);
// The column (from 0) of a reference like "AB12"; nullopt when it names none of a sheet's columns.
std::optional<int> columnOfReference(QStringView reference);

// The day number of `date` in the 1900 date system; nullopt for a date before 1 March 1900,
// where spreadsheets disagree about that system's false 29 February 1900.
std::optional<qint64> serialOfDate(const QDate &date);
// The date and time a day number stands for, as ISO text: "2026-12-20", or "2026-12-20T06:00:00"
// with a time of day; empty when no date is that far.
QString isoOfSerial(double serial, bool system1904);

// Text for an XML text node: C0 control characters other than tab, line feed and carriage
// return written as _xHHHH_, and a "_x" that would read as such an escape as _x005F_x.
QString escaped(const QString &text);
QString unescaped(const QString &text);

// libzip's text for one of its error codes.
QString zipErrorText(int code);

} // namespace XlsxCells
