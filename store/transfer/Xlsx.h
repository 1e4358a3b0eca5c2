// Workbooks of one sheet in Office Open XML (.xlsx), the files a spreadsheet opens with a double
// click in any locale: typed cells (text, numbers, dates) written and read over libzip, with
// bounds on what a hostile file can cost to read.
#pragma once

#include "Csv.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QFile;

namespace Xlsx {

// Whether `path` names a workbook (it ends in ".xlsx") rather than a CSV file.
inline bool isWorkbookName(const QString &path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

class Writer {
public:
    // A workbook at `path` with one sheet named `sheetName`; nothing is written before commit().
    Writer(QString path, const QString &sheetName);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // One row: a QString cell is text, a double a number, a QDate a date with a date format, an
    // empty QVariant stays blank. The first row is the header: bold, and kept in view.
    void addRow(const QList<QVariant> &cells);
    // Writes the file whole; `path` is replaced only then. Throws StoreError.
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// What reading a workbook may cost, in unpacked bytes: a sheet is read as a stream and may be
// long; the parts held whole (the list of shared strings, styles, relationships) stay small; no
// run of text between two marks of XML is longer than the record a row may be.
struct Bounds {
    qint64 sheetBytes = qint64(1) << 30;
    qint64 heldPartBytes = qint64(16) << 20;
    qint64 textRunBytes = qint64(1) << 20;
};

class Reader {
public:
    // The first sheet of the workbook open in `file` (read again through its name, so not
    // standard input); `source` names it in refusals. Throws
    // StoreError when the file is no workbook, or is damaged or too large in a part read here.
    Reader(QFile &file, QString source, Bounds bounds = {});
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // The next row holding any value, its cells as texts: texts as written, numbers in the
    // interchange form, dates in ISO form, booleans as TRUE and FALSE; the record's line is the
    // row's number. Nullopt after the last. Throws StoreError as a CSV reader does for a row past
    // Csv::maxRecordLength, and when the sheet is damaged.
    std::optional<Csv::Record> next();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace Xlsx
