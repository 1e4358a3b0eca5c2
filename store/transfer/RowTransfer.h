// Rows of a data set in and out as text records: the CSV files of the command-line tool and
// the tab-separated lines and HTML tables of the grids' copy and paste. Every value read goes through its
// field's own text form, with the interchange forms beside it, and a set of rows is taken
// whole or not at all.
#pragma once

#include "Csv.h"

#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class TDataSet;
class TField;
class TTable;

namespace RowTransfer {

// How the texts of records are written: as CSV files and pastes write them, a text that starts
// like a formula after an apostrophe; or as written, as in a workbook's text cells, which a
// spreadsheet never runs.
enum class Texts { Interchange, AsWritten };

// The value `field` takes from `text`: its own text form, or a number with "." or an ISO date;
// a text longer than the field, or holding a NUL, is refused rather than cut. Throws the
// field's own message.
QVariant interchangeValue(const TField &field, const QString &text, Texts texts = Texts::Interchange);

// The fields a header record names: declared field names as the table spells them, each once.
std::vector<const TField *> fieldsOfHeader(const TDataSet &dataSet, const Csv::Record &header);
// The value of each of `fields` in `record`. Throws "Line <n>, field '<name>': <the field's
// message>" at the first bad value, and names the line of a record with another number of values.
std::vector<QVariant> valuesOf(const std::vector<const TField *> &fields, const Csv::Record &record,
                               Texts texts = Texts::Interchange);

// The records to append, one at a time; nullopt after the last.
using NextRecord = std::function<std::optional<Csv::Record>()>;
// Appends a row for each record `next` gives, its values read by valuesOf, in one write scope:
// all of them or none. Each row is written as it is read, so a file of any length costs the
// memory of one row. With `key` (the stock table's item code) a row without a code, a code the
// table already holds, or one given twice refuses the whole set. Returns the rows appended.
qint64 append(TTable &table, const std::vector<const TField *> &fields, const NextRecord &next,
              const TField *key = nullptr, Texts texts = Texts::Interchange);

// The header and every row of `dataSet` from its first, in the interchange forms, as CSV in
// UTF-8. Returns the number of rows written.
qint64 writeCsv(TDataSet &dataSet, QIODevice &out);
// The same as a workbook at `path`, in typed cells: texts as text, numbers as numbers, dates as
// dates; `path` is replaced only when the workbook is whole.
qint64 writeXlsx(TDataSet &dataSet, const QString &path);
// Rows copied for a spreadsheet: the same cells in the two forms spreadsheets paste.
struct ClipboardRows {
    QString tabSeparated;
    QString html;
};
// The values of `fields` on display rows of `dataSet` (rows as a grid counts them), under a
// line of the fields' names: as tab-separated lines of the text forms the grid shows, texts and
// numbers in the files' safe and unambiguous forms; and as an HTML table of the texts the grid
// shows, each cell typed as its field is (HtmlTable).
ClipboardRows clipboardRows(const TDataSet &dataSet, const std::vector<const TField *> &fields,
                            const std::vector<int> &displayRows);

} // namespace RowTransfer
