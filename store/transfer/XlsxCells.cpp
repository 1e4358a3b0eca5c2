// Cell references, date numbers, text escapes and error texts of workbooks.
#include "XlsxCells.h"

#include <QRegularExpression>
#include <cmath>
#include <zip.h>

namespace XlsxCells {

// Letters count in base 26 with no zero, from A as 1 to Z as 26, so each round takes one off
// before dividing. Column 27 starts as 28, gives B, goes on with 1, gives A: "AB".
QString columnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// Reads the leading capitals alone: "AB12" gives 1, then 1 * 26 + 2 = 28, so column 27. "XFD"
// comes to 16384 and passes, "XFE" does not.
std::optional<int> columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype letters = 0;
    while (letters < reference.size() && letters < 3 && reference.at(letters) >= u'A' && reference.at(letters) <= u'Z')
        column = column * 26 + (reference.at(letters++).unicode() - u'A' + 1);
    if (letters == 0 || column > maxColumns)
        return std::nullopt;
    return column - 1;
}

std::optional<qint64> serialOfDate(const QDate &date)
{
    if (!date.isValid() || date < QDate(1900, 3, 1))
        return std::nullopt;
    // Counting from 30 December 1899 makes up for the false leap day: 1 March 1900 is 61.
    return QDate(1899, 12, 30).daysTo(date);
}

QString isoOfSerial(double serial, bool system1904)
{
    if (!std::isfinite(serial) || std::abs(serial) > 1e7) // past the year 29000
        return {};
    double day = std::floor(serial);
    qint64 seconds = std::llround((serial - day) * 86400);
    // A fraction just under a whole day can round to 86400 seconds, which is midnight of the next
    // day and not "T24:00:00".
    if (seconds == 86400) {
        day += 1;
        seconds = 0;
    }
    QDate date;
    if (system1904)
        date = QDate(1904, 1, 1).addDays(qint64(day));
    else if (day == 60) // the 29 February 1900 of the 1900 system, a day that never was
        return QStringLiteral("1900-02-29");
    else
        date = QDate(1899, 12, day < 60 && day >= 1 ? 31 : 30).addDays(qint64(day));
    QString text = date.toString(Qt::ISODate);
    if (seconds != 0)
        text += QStringLiteral("T%1:%2:%3")
                    .arg(seconds / 3600, 2, 10, QChar(u'0'))
                    .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                    .arg(seconds % 60, 2, 10, QChar(u'0'));
    return text;
}

QString escaped(const QString &text)
{
    // Must run before the control characters are replaced, or the escapes written for those would
    // be escaped in turn. "_x0041_" becomes "_x005F_x0041_".
    static const QRegularExpression lookalike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString out = text;
    out.replace(lookalike, QStringLiteral("_x005F_"));
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            const QString escape = QStringLiteral("_x%1_").arg(QString::number(c, 16).toUpper(), 4, QChar(u'0'));
            out.replace(i, 1, escape);
            i += escape.size() - 1;
        }
    }
    return out;
}

QString unescaped(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    // What an escape yields is not searched again, so "_x005F_x0041_" comes back as "_x0041_".
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace XlsxCells
