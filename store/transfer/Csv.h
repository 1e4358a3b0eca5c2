// Comma-separated values as RFC 4180 writes them, and tab-separated lines as spreadsheets put
// them on the clipboard: records of fields, a field in double quotes holding delimiters, line
// breaks and doubled quotes.
#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

class QIODevice;

namespace Csv {

struct Record {
    int line;           // the line of the text the record starts on, counted from 1
    QStringList fields;
};

// The longest record read, in characters: far beyond any row of the tables, and a bound on
// what a file of any size costs to read.
inline constexpr qsizetype maxRecordLength = 10000;
// The refusal of a record past maxRecordLength that starts on `line`.
QString longRecordMessage(int line);

// Records one at a time, ended by CRLF, LF or the end of the text; a byte-order mark at the
// start is skipped and empty lines are no records. Reading a device holds only the record at
// hand and a block of the bytes after it, so a file of any size reads in the same memory.
class Reader {
public:
    explicit Reader(QStringView text, QChar delimiter = u',');
    // UTF-8 bytes from `device`; `source` names them in the refusal of bytes that are no UTF-8.
    Reader(QIODevice &device, QString source, QChar delimiter = u',');

    // The next record; nullopt after the last. Throws StoreError naming the line where a quoted
    // field is left open, a closing quote is followed by anything but a delimiter or a line
    // break, or a record runs past maxRecordLength, and the source when its bytes are no UTF-8
    // or cannot be read.
    std::optional<Record> next();

private:
    bool atEnd(); // no character left, after reading more from the device when there is one
    QChar peek() const { return m_buffer.at(m_position); } // only after !atEnd()
    void checkLength(int line) const;

    QIODevice *m_device = nullptr;
    QString m_source;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_buffer;
    qsizetype m_position = 0;
    qsizetype m_dropped = 0;      // characters read and dropped from the buffer before it
    qsizetype m_recordStart = 0;  // where the record at hand starts, counted as m_dropped is
    QChar m_delimiter;
    int m_line = 1;
};

// Every record of `text`, as Reader reads them.
std::vector<Record> parse(QStringView text, QChar delimiter = u',');

// One record and its CRLF; a field holding the delimiter, a double quote, CR or LF, starting
// or ending with a space, or starting with a byte-order mark, is quoted with its quotes doubled.
QString record(const QStringList &fields, QChar delimiter = u',');

} // namespace Csv
