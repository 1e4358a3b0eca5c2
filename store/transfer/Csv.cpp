// Reading and writing RFC 4180 records. Hand-written: Qt has no CSV reader, and the line a
// record starts on must be known to name it in a refusal.
#include "Csv.h"

#include "StoreError.h"

namespace Csv {

std::vector<Record> parse(QStringView text, QChar delimiter)
{
    std::vector<Record> records;
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    const qsizetype n = text.size();
    int line = 1;
    while (i < n) {
        Record record{line, {}};
        QString field;
        bool recordDone = false;
        while (!recordDone) {
            field.clear();
            if (i < n && text[i] == u'"') {
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        throw StoreError(QStringLiteral("Line %1: a quoted value is never closed").arg(opened));
                    const QChar c = text[i++];
                    if (c == u'"') {
                        if (i < n && text[i] == u'"') {
                            field += u'"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == u'\n')
                        ++line;
                    field += c;
                }
                if (i < n && text[i] != delimiter && text[i] != u'\r' && text[i] != u'\n')
                    throw StoreError(QStringLiteral("Line %1: text after a closing quote").arg(line));
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != delimiter && text[i] != u'\r' && text[i] != u'\n')
                    ++i;
                field = text.mid(start, i - start).toString();
            }
            record.fields << field;
            if (i < n && text[i] == delimiter) {
                ++i;
                continue;
            }
            if (i < n && text[i] == u'\r')
                ++i;
            if (i < n && text[i] == u'\n')
                ++i;
            ++line;
            recordDone = true;
        }
        if (!(record.fields.size() == 1 && record.fields.front().isEmpty()))
            records.push_back(std::move(record));
    }
    return records;
}

QString record(const QStringList &fields, QChar delimiter)
{
    QString out;
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (f > 0)
            out += delimiter;
        const QString &value = fields[f];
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
