// An HTML table of rows as spreadsheets take it from the clipboard. Each cell holds the text a
// grid shows, escaped so that it reads as written (markup characters, runs of spaces, line
// breaks); texts, numbers and dates are told apart by the cell attributes of LibreOffice's own
// HTML (sdval, sdnum), so that a code keeps its leading zeros and no text runs as a formula,
// and a number or a date carries its value whatever the spreadsheet's locale.
#pragma once

#include <QDate>
#include <QString>

class HtmlTable {
public:
    void startRow();
    void addTitle(const QString &title);
    void addText(const QString &text);
    void addNumber(const QString &shown, double value);
    void addDate(const QString &shown, const QDate &date);
    void addEmpty();

    QString document() const; // the table in a page of its own, as UTF-8 says its <meta>

    // `text` as HTML character data that reads back as `text`.
    static QString escaped(const QString &text);

private:
    void addCell(const QString &attributes, const QString &text, QLatin1String tag = QLatin1String("td"));
    QString m_rows;
    bool m_rowOpen = false;
};
