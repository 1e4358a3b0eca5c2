// Ctrl+A and Ctrl+C in the receipt history view over 10^3, 10^4 and 10^5 rows, offscreen: the
// copy of every row as tab-separated text and an HTML table on the clipboard, against the same
// two texts made straight from SQLite (one statement in the table's order, the same text forms
// and writers) and put on the clipboard alike; and the resident memory the copy adds. Then, at
// 10^6 rows, Ctrl+A and a repaint, with the rows they read. Medians of 5, the sides alternating.
#include "BenchSupport.h"
#include "Csv.h"
#include "HtmlTable.h"
#include "InventoryApplication.h"
#include "Program.h"
#include "TDBGrid.h"
#include "TDataSet.h"
#include "TForm1.h"
#include "TextForms.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

using namespace BenchSupport;

namespace {

// The copy made the most direct way: the eight columns read in rowid order, each value in the
// text form the grid shows, written by the same record and table writers.
void straightCopy(const QString &dir)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QDir(dir).filePath(QStringLiteral("tbpenerimaan.db")).toUtf8().constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM tbpenerimaan ORDER BY rowid", -1, &rows, nullptr);
    const int columns = sqlite3_column_count(rows);
    QStringList values;
    HtmlTable html;
    html.startRow();
    for (int c = 0; c < columns; ++c) {
        values << QString::fromUtf8(sqlite3_column_name(rows, c));
        html.addTitle(values.back());
    }
    QString text = Csv::record(values, u'\t');
    while (sqlite3_step(rows) == SQLITE_ROW) {
        values.clear();
        html.startRow();
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(rows, c);
            if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                const double value = sqlite3_column_double(rows, c);
                const QString shown = TextForms::formatNumber(value);
                values << TextForms::unambiguousNumber(shown);
                html.addNumber(shown, value);
                continue;
            }
            const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, c)));
            if (c == 4) { // "Tgl.Penerimaan", an ISO date
                const QDate date = QDate::fromString(stored, Qt::ISODate);
                values << TextForms::formatDate(date);
                html.addDate(values.back(), date);
            } else {
                values << TextForms::interchangeText(stored);
                html.addText(stored);
            }
        }
        text += Csv::record(values, u'\t');
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    auto *data = new QMimeData;
    data->setText(text);
    data->setHtml(html.document());
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

int main(int argc, char **argv)
{
    scaleWithScreen();
    InventoryApplication app(argc, argv);
    std::printf("%u cores; medians of 5\n", std::thread::hardware_concurrency());
    for (const int size : {1000, 10000, 100000, 1000000}) {
        QTemporaryDir dir;
        generateTables(dir.path(), 1000, size, 0);
        QDir::setCurrent(dir.path());
        TForm1 form;
        form.show();
        form.Penerimaan1->trigger();
        QApplication::processEvents();
        TDBGrid *grid = form.DBGrid4;
        grid->setFocus();
        const QString rows = QStringLiteral("10^%1").arg(QString::number(size).size() - 1);
        if (size > 100000) {
            const qint64 before = grid->dataSet().rowsFetched();
            const double select = medianMicros(5, [&] {
                QTest::keyClick(grid, Qt::Key_Down);
                QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
                grid->viewport()->grab();
            });
            std::printf("%s rows: Down, Ctrl+A and a repaint %.0f us; %lld rows selected, %lld rows read\n",
                        qPrintable(rows), select, qlonglong(grid->rowSelection().count()),
                        qlonglong(grid->dataSet().rowsFetched() - before));
            continue;
        }
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        const long beforeKb = residentKb();
        std::vector<double> ours, straight;
        for (int run = 0; run < 5; ++run) {
            ours.push_back(seconds([&] { QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier); }) * 1000);
            straight.push_back(seconds([&] { straightCopy(dir.path()); }) * 1000);
        }
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        const double megabytes = (copied->text().size() * 2 + copied->html().size() * 2) / 1048576.0;
        report(QStringLiteral("%1 rows: Ctrl+C of every row").arg(rows), median(ours), median(straight),
               QStringLiteral("ms"));
        std::printf("%s rows: the copy holds %.1f MB of text (two forms, UTF-16); resident memory %+.1f MB since "
                    "before the first copy\n",
                    qPrintable(rows), megabytes, (residentKb() - beforeKb) / 1024.0);
    }
    printSummary();
    return 0;
}
