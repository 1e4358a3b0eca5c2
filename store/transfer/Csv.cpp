// Reading and writing RFC 4180 records. Hand-written: Qt has no CSV reader, and the line a
// record starts on must be known to name it in a refusal.
#include "Csv.h"

#include "StoreError.h"

#include <QIODevice>

namespace Csv {

namespace {

constexpr qint64 blockSize = 64 * 1024; // bytes read from a device at a time

} // namespace

Reader::Reader(QStringView text, QChar delimiter) : m_buffer(text.toString()), m_delimiter(delimiter)
{
    if (m_buffer.startsWith(QChar(0xFEFF)))
        m_position = 1;
}

Reader::Reader(QIODevice &device, QString source, QChar delimiter)
    : m_device(&device), m_source(std::move(source)), m_delimiter(delimiter)
{
    // atEnd() reads the first block here, so constructing a Reader can already throw for bytes
    // that cannot be read or are no UTF-8.
    if (!atEnd() && peek() == QChar(0xFEFF))
        ++m_position;
}

bool Reader::atEnd()
{
    // A loop, since a block may decode to no characters: a short read can end inside a multi-byte
    // character, and peek() is valid only once something follows.
    while (m_position == m_buffer.size()) {
        if (!m_device)
            return true;
        // What was read is in the record's fields by now; only the next block is kept.
        m_dropped += m_buffer.size();
        // With its size added to m_dropped, the sum m_dropped + m_position stays the same across
        // the change of block: 0 + 65536 becomes 65536 + 0. Record lengths rest on that.
        m_buffer.clear();
        m_position = 0;
        QByteArray bytes(blockSize, Qt::Uninitialized);
        const qint64 got = m_device->read(bytes.data(), blockSize);
        if (got < 0)
            throw StoreError(QStringLiteral("Cannot read %1: %2").arg(m_source, m_device->errorString()));
        if (got == 0) {
            m_device = nullptr;
            return true;
        }
        // The decoder keeps its state from block to block, so a character cut at a block's edge is
        // put together from both.
        m_buffer = m_decoder(QByteArrayView(bytes.constData(), got));
        if (m_decoder.hasError())
            throw StoreError(QStringLiteral("%1 is not UTF-8 text").arg(m_source));
    }
    return false;
}

void Reader::checkLength(int line) const
{
    // Counts what was scanned since the record's start, delimiters and quotes included: 10000
    // characters pass, 10001 are refused.
    if (m_dropped + m_position - m_recordStart > maxRecordLength)
        throw StoreError(longRecordMessage(line));
}

QString longRecordMessage(int line)
{
    return QStringLiteral("Line %1: more than %2 characters in one record").arg(line).arg(maxRecordLength);
}

std::optional<Record> Reader::next()
{
    while (!atEnd()) {
        m_recordStart = m_dropped + m_position;
        Record record{m_line, {}};
        for (;;) {
            QString field;
            // Only a quote at the very start of a field opens a quoted value; in a"b it is an
            // ordinary character.
            if (!atEnd() && peek() == u'"') {
                // Kept because m_line moves on with the line breaks inside the value, while the
                // refusal names where the quote opened.
                const int opened = m_line;
                ++m_position;
                for (;;) {
                    if (atEnd())
                        throw StoreError(QStringLiteral("Line %1: a quoted value is never closed").arg(opened));
                    const qsizetype from = m_position;
                    while (m_position < m_buffer.size() && m_buffer.at(m_position) != u'"') {
                        if (m_buffer.at(m_position) == u'\n')
                            ++m_line;
                        ++m_position;
                    }
                    field += QStringView(m_buffer).mid(from, m_position - from);
                    checkLength(record.line);
                    if (m_position == m_buffer.size())
                        continue; // the value goes on in the next block
                    // Passes the quote, then looks one character ahead, in the next block if need
                    // be: a second quote stands for one in the value, so "a""b" gives a"b, and
                    // anything else means the value is closed.
                    ++m_position;
                    if (!atEnd() && peek() == u'"') {
                        field += u'"';
                        ++m_position;
                        continue;
                    }
                    break;
                }
                if (!atEnd() && peek() != m_delimiter && peek() != u'\r' && peek() != u'\n')
                    throw StoreError(QStringLiteral("Line %1: text after a closing quote").arg(m_line));
            } else {
                while (!atEnd()) {
                    const qsizetype from = m_position;
                    while (m_position < m_buffer.size()) {
                        const QChar c = m_buffer.at(m_position);
                        if (c == m_delimiter || c == u'\r' || c == u'\n')
                            break;
                        ++m_position;
                    }
                    field += QStringView(m_buffer).mid(from, m_position - from);
                    checkLength(record.line);
                    if (m_position < m_buffer.size())
                        break;
                }
            }
            record.fields << field;
            // A delimiter promises another field, so a line "a," ends as two fields, the second
            // empty.
            if (!atEnd() && peek() == m_delimiter) {
                ++m_position;
                continue;
            }
            // CR and LF are passed separately, each optional, so CRLF counts as one line break
            // even when a block ends between the two.
            if (!atEnd() && peek() == u'\r')
                ++m_position;
            if (!atEnd() && peek() == u'\n')
                ++m_position;
            ++m_line;
            break;
        }
        // An empty line comes out as one empty field and is passed over, though m_line has counted
        // it.
        if (!(record.fields.size() == 1 && record.fields.front().isEmpty()))
            return record;
    }
    return std::nullopt;
}

std::vector<Record> parse(QStringView text, QChar delimiter)
{
    std::vector<Record> records;
    Reader reader(text, delimiter);
    while (std::optional<Record> record = reader.next())
        records.push_back(std::move(*record));
    return records;
}

QString record(const QStringList &fields, QChar delimiter)
{
    QString out;
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (f > 0)
            out += delimiter;
        const QString &value = fields[f];
        // The delimiter in use decides: a,b is quoted in a comma record but goes bare in a
        // tab-separated one.
        const bool quoted = value.contains(delimiter) || value.contains(u'"') || value.contains(u'\r')
                            || value.contains(u'\n') || value.startsWith(u' ') || value.endsWith(u' ')
                            || value.startsWith(QChar(0xFEFF)); // else read as a byte-order mark
        if (!quoted) {
            out += value;
            continue;
        }
        out += u'"';
        out += QString(value).replace(u'"', QStringLiteral("\"\""));
        out += u'"';
    }
    out += QStringLiteral("\r\n");
    return out;
}

} // namespace Csv
