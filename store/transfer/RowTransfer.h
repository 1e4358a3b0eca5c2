// Rows of a data set in and out as text records: the CSV files of the command-line tool and
// the tab-separated lines of the grids' copy and paste. Every value read goes through its
// field's own text form, with the interchange forms beside it, and a set of rows is taken
// whole or not at all.
#pragma once

#include "Csv.h"

#include <QVariant>
#include <vector>

class QIODevice;
class TDataSet;
class TField;
class TTable;

namespace RowTransfer {

// The value `field` takes from `text`: its own text form, or a number with "." or an ISO date;
// a text longer than the field is refused rather than cut. Throws the field's own message.
QVariant interchangeValue(const TField &field, const QString &text);

// Rows read from records, each with the line it started on.
struct Rows {
    std::vector<const TField *> fields;        // the field of each column
    std::vector<int> lines;
    std::vector<std::vector<QVariant>> values; // per row, one value per column
};

// The fields a header record names: declared field names as the table spells them, each once.
std::vector<const TField *> fieldsOfHeader(const TDataSet &dataSet, const Csv::Record &header);
// The values of `records` from the `first` on, one per column of `fields`. Throws
// "Line <n>, field '<name>': <the field's message>" at the first bad value.
Rows read(std::vector<const TField *> fields, const std::vector<Csv::Record> &records, size_t first = 0);

// Appends the rows, in one write scope: all of them or none. With `key` (the stock table's
// item code) a code the table already holds, or one given twice, refuses the whole set.
// Returns the number of rows appended.
int append(TTable &table, const Rows &rows, const TField *key = nullptr);

// The header and every row of `dataSet` from its first, in the interchange forms, as CSV in
// UTF-8. Returns the number of rows written.
qint64 writeCsv(TDataSet &dataSet, QIODevice &out);
// The values of `fields` on display rows of `dataSet` (rows as a grid counts them), as
// tab-separated lines of the text forms the grid shows, the way spreadsheets take a paste;
// texts and numbers in the files' safe and unambiguous forms.
QString tabSeparated(const TDataSet &dataSet, const std::vector<const TField *> &fields,
                     const std::vector<int> &displayRows);

} // namespace RowTransfer
