// Comma-separated values as RFC 4180 writes them, and tab-separated lines as spreadsheets put
// them on the clipboard: records of fields, a field in double quotes holding delimiters, line
// breaks and doubled quotes.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace Csv {

struct Record {
    int line;           // the line of the text the record starts on, counted from 1
    QStringList fields;
};

// Records of `text`, ended by CRLF, LF or the end of the text; a byte-order mark at the start is
// skipped and empty lines are no records. Throws StoreError naming the line where a quoted field
// is left open or a closing quote is followed by anything but a delimiter or a line break.
std::vector<Record> parse(QStringView text, QChar delimiter = u',');

// One record and its CRLF; a field holding the delimiter, a double quote, CR or LF, starting
// or ending with a space, or starting with a byte-order mark, is quoted with its quotes doubled.
QString record(const QStringList &fields, QChar delimiter = u',');

} // namespace Csv
