// The main window over a receipt history table of 10^5, 10^6 and 10^7 rows (folders made by
// inventory-cli generate), offscreen: launch to the first rows of the receipt history view and
// the memory held then, against a plain QTableView over a minimal model of the same file showing
// its first rows; then, in the window, Ctrl+Home and Ctrl+End, 20 x PgUp, and an edit posted by
// Up. Each launch is a process of its own (this program again, with --launch), timed from its
// start, so its memory is its own; 5 launches of each side, alternating, medians.
#include "BenchSupport.h"
#include "InventoryApplication.h"
#include "InventoryStore.h"
#include "Program.h"
#include "TDBGrid.h"
#include "TForm1.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QDir>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

using namespace BenchSupport;

namespace {

const auto started = std::chrono::steady_clock::now();

double msSinceStart()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// The least a table view needs: the row count, and the eight columns of a block of rows read
// by rowid (generated rows are numbered 1 to N), with the statements prepared once.
class MinimalModel : public QAbstractTableModel {
public:
    explicit MinimalModel(const QString &file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *count = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT count(*) FROM tbpenerimaan", -1, &count, nullptr);
        if (sqlite3_step(count) == SQLITE_ROW)
            m_count = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        sqlite3_prepare_v2(m_db, "SELECT * FROM tbpenerimaan WHERE rowid >= ? ORDER BY rowid LIMIT 64", -1, &m_block,
                           nullptr);
    }
    ~MinimalModel() override
    {
        sqlite3_finalize(m_block);
        sqlite3_close(m_db);
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int row = index.row();
        if (row < m_first || row >= m_first + int(m_rows.size())) {
            m_rows.clear();
            m_first = row;
            sqlite3_bind_int64(m_block, 1, row + 1);
            while (sqlite3_step(m_block) == SQLITE_ROW) {
                QStringList values;
                for (int c = 0; c < 8; ++c)
                    values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_block, c)));
                m_rows.push_back(values);
            }
            sqlite3_reset(m_block);
        }
        const int at = row - m_first;
        return at < int(m_rows.size()) ? m_rows[at].value(index.column()) : QVariant();
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_block = nullptr;
    int m_count = 0;
    mutable int m_first = 0;
    mutable std::vector<QStringList> m_rows;
};

// One launch: prints the milliseconds from the process's start to the first rows drawn, and
// the resident kilobytes then.
int launch(const QString &side, const QString &dir)
{
    scaleWithScreen();
    InventoryApplication app(*new int(1), new char *[1]{const_cast<char *>("bench_grid")});
    if (side == QLatin1String("window")) {
        QDir::setCurrent(dir);
        TForm1 form;
        form.show();
        form.Penerimaan1->trigger();
        QApplication::processEvents();
        form.DBGrid4->grab();
        std::printf("%.1f %ld\n", msSinceStart(), residentKb());
    } else {
        MinimalModel model(QDir(dir).filePath(QStringLiteral("tbpenerimaan.db")));
        QTableView view;
        view.setModel(&model);
        view.resize(753, 120);
        view.show();
        QApplication::processEvents();
        view.grab();
        std::printf("%.1f %ld\n", msSinceStart(), residentKb());
    }
    return 0;
}

struct Launch {
    double ms;
    double mb;
};

Launch launchOnce(const QString &side, const QString &dir)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--launch"), side, dir});
    child.waitForFinished(-1);
    const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).split(u' ');
    if (child.exitCode() != 0 || out.size() != 2)
        qFatal("a launch failed: %s", child.readAllStandardError().constData());
    return {out[0].toDouble(), out[1].toDouble() / 1024};
}


// Keys in the window over `dir`: medians of 7 of each.
void keys(const QString &dir, const QString &size)
{
    QDir::setCurrent(dir);
    TForm1 form;
    form.show();
    form.Penerimaan1->trigger();
    QApplication::processEvents();
    TDBGrid *grid = form.DBGrid4;
    grid->setFocus();
    const double ends = medianMicros(7, [&] {
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    });
    const double pages = medianMicros(7, [&] {
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(grid, Qt::Key_PageUp);
        QApplication::processEvents();
    });
    const double post = medianMicros(7, [&] {
        QTest::keyClick(grid, Qt::Key_Home);
        QTest::keyClick(grid, Qt::Key_Right); // "Nama Barang", a text field
        QTest::keyClick(grid, 'Z');
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QApplication::processEvents();
    });
    std::printf("%s rows: Ctrl+Home, Ctrl+End %.0f us; 20 x PgUp %.0f us; edit a cell, post by Up %.0f us; "
                "rows read from the file %lld\n",
                qPrintable(size), ends, pages, post, form.store().TPenerimaan.rowsFetched());
    QDir::setCurrent(QDir::tempPath());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && QByteArray(argv[1]) == "--launch")
        return launch(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    scaleWithScreen();
    InventoryApplication app(argc, argv);
    std::printf("%u cores; launches timed from the process's start to the first rows drawn; medians of 5\n",
                std::thread::hardware_concurrency());
    std::vector<Launch> firsts;
    for (const int rows : {100000, 1000000, 10000000}) {
        QTemporaryDir dir;
        QProcess tool;
        tool.start(QStringLiteral(INVENTORY_CLI),
                   {QStringLiteral("generate"), dir.path(), QStringLiteral("--items"), QStringLiteral("1000"),
                    QStringLiteral("--receipts"), QString::number(rows), QStringLiteral("--issues"),
                    QStringLiteral("0")});
        tool.waitForFinished(-1);
        if (tool.exitCode() != 0)
            qFatal("inventory-cli generate failed: %s", tool.readAllStandardError().constData());
        std::vector<double> windowMs, windowMb, plainMs, plainMb;
        for (int i = 0; i < 5; ++i) {
            const Launch w = launchOnce(QStringLiteral("window"), dir.path());
            const Launch p = launchOnce(QStringLiteral("plain"), dir.path());
            windowMs.push_back(w.ms);
            windowMb.push_back(w.mb);
            plainMs.push_back(p.ms);
            plainMb.push_back(p.mb);
        }
        const QString size = QString::number(rows);
        report(QStringLiteral("%1 rows: launch to first rows, window vs plain table view").arg(size), median(windowMs),
               median(plainMs), QStringLiteral("ms"));
        report(QStringLiteral("%1 rows: memory at the first screen, window vs plain table view").arg(size),
               median(windowMb), median(plainMb), QStringLiteral("MB"));
        firsts.push_back({median(windowMs), median(windowMb)});
        keys(dir.path(), size);
    }
    std::printf("window memory at the first screen, 10^7 rows against 10^5: %+.1f MB\n",
                firsts.back().mb - firsts.front().mb);
    printSummary();
    return 0;
}
