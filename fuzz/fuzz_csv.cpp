// Fuzzes the CSV and tab-separated reader of imports and pastes. Any text either reads or is
// refused with a StoreError; records that read start on growing lines, and written out again
// they read back to the same fields.
#include "Csv.h"
#include "StoreError.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "%s\n", what);
    abort();
}

void check(const QString &text, QChar delimiter)
{
    std::vector<Csv::Record> records;
    try {
        records = Csv::parse(text, delimiter);
    } catch (const StoreError &) {
        return;
    }
    QString written;
    int line = 0;
    for (const Csv::Record &record : records) {
        if (record.line <= line)
            fail("record lines do not grow");
        line = record.line;
        written += Csv::record(record.fields, delimiter);
    }
    const std::vector<Csv::Record> again = Csv::parse(written, delimiter);
    if (again.size() != records.size())
        fail("a written text reads to another number of records");
    for (size_t i = 0; i < records.size(); ++i) {
        if (again[i].fields != records[i].fields)
            fail("a record changed through its written form");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    check(text, u',');
    check(text, u'\t');
    return 0;
}
