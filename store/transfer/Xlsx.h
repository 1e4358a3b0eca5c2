// Workbooks of one sheet in Office Open XML (.xlsx), the files a spreadsheet opens with a double
// click in any locale: typed cells (text, numbers, dates) written and read over libzip, with
// bounds on what a hostile file can cost to read. The writer and reader over libzip live in the
// workbook module, which only a command that meets a workbook loads (XlsxZip.h).
#pragma once

#include "Csv.h"

#include <QList>
#include <QObject>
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
    virtual ~Writer() = default;
    // One row: a QString cell is text, a double a number, a QDate a date with a date format, an
    // empty QVariant stays blank. The first row is the header: bold, and kept in view.
    virtual void addRow(const QList<QVariant> &cells) = 0;
    // Writes the file whole; the path is replaced only then. Throws StoreError.
    virtual void commit() = 0;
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
    virtual ~Reader() = default;
    // The next row holding any value, its cells as texts: texts as written, numbers in the
    // interchange form, dates in ISO form, booleans as TRUE and FALSE; the record's line is the
    // row's number. Nullopt after the last. Throws StoreError as a CSV reader does for a row past
    // Csv::maxRecordLength, and when the sheet is damaged.
    virtual std::optional<Csv::Record> next() = 0;
};

// A workbook at `path` with one sheet named `sheetName`; nothing is written before commit().
// Throws StoreError when the workbook module cannot be loaded.
std::unique_ptr<Writer> writer(QString path, const QString &sheetName);
// The first sheet of the workbook open in `file` (read again through its name, so not standard
// input); `source` names it in refusals. Throws StoreError when the file is no workbook, or is
// damaged or too large in a part read here, or the workbook module cannot be loaded.
std::unique_ptr<Reader> reader(QFile &file, QString source, Bounds bounds = {});

} // namespace Xlsx

// The workbook module's interface: the writer and reader above, over libzip.
class WorkbookModule {
public:
    virtual ~WorkbookModule() = default;
    virtual std::unique_ptr<Xlsx::Writer> writer(QString path, const QString &sheetName) = 0;
    virtual std::unique_ptr<Xlsx::Reader> reader(QFile &file, QString source, Xlsx::Bounds bounds) = 0;
};

#define WorkbookModule_iid "id.co.sarvanta.inventory.WorkbookModule/1"
Q_DECLARE_INTERFACE(WorkbookModule, WorkbookModule_iid)
