// Cells of a clipboard table. The attributes are those spreadsheets read: sdnum's format "@"
// keeps a cell text; a value in sdval with a format the spreadsheet knows in every language
// ("General", the ISO date) makes it a number or a date.
#include "HtmlTable.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString textFormat = QStringLiteral(R"( sdnum="1033;0;@")");

} // namespace

QString HtmlTable::escaped(const QString &text)
{
    // Most texts hold nothing to mark: they go as they are, without a copy.
    static const QRegularExpression special(QStringLiteral("[<>&\"\r\n]|  "));
    if (!text.contains(special))
        return text;
    const QString marked = text.toHtmlEscaped();
    QString out;
    out.reserve(marked.size());
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const QChar c = marked.at(i);
        if (c == u'\r' && i + 1 < marked.size() && marked.at(i + 1) == u'\n')
            continue;
        if (c == u'\n' || c == u'\r') {
            out += QStringLiteral("<br>");
        } else if (c == u' '
                   && ((i > 0 && marked.at(i - 1) == u' ') || (i + 1 < marked.size() && marked.at(i + 1) == u' '))) {
            out += QStringLiteral("&#32;"); // a run of spaces, which HTML would fold into one
        } else {
            out += c;
        }
    }
    return out;
}

void HtmlTable::startRow()
{
    if (m_rowOpen)
        m_rows += QStringLiteral("</tr>\n");
    m_rows += QStringLiteral("<tr>");
    m_rowOpen = true;
}

void HtmlTable::addCell(const QString &attributes, const QString &text, QLatin1String tag)
{
    m_rows += u'<';
    m_rows += tag;
    m_rows += attributes;
    m_rows += u'>';
    m_rows += escaped(text);
    m_rows += QLatin1String("</");
    m_rows += tag;
    m_rows += u'>';
}

void HtmlTable::addTitle(const QString &title)
{
    addCell(textFormat, title, QLatin1String("th"));
}

void HtmlTable::addText(const QString &text)
{
    addCell(textFormat, text);
}

void HtmlTable::addNumber(const QString &shown, double value)
{
    addCell(QLatin1String(R"( sdval=")") + QString::number(value, 'g', QLocale::FloatingPointShortest)
                + QLatin1String(R"(" sdnum="1033;0;General")"),
            shown);
}

void HtmlTable::addDate(const QString &shown, const QDate &date)
{
    // Spreadsheets count days from 30 December 1899.
    const qint64 serial = QDate(1899, 12, 30).daysTo(date);
    addCell(QLatin1String(R"( sdval=")") + QString::number(serial) + QLatin1String(R"(" sdnum="1033;0;YYYY-MM-DD")"),
            shown);
}

void HtmlTable::addEmpty()
{
    addCell({}, {});
}

QString HtmlTable::document() const
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>\n") + m_rows
           + (m_rowOpen ? QStringLiteral("</tr>\n") : QString()) + QStringLiteral("</table></body></html>\n");
}
