// The data grid over a history table of a million rows against one of ten: making the window,
// showing the view, jumping to the end, paging, and an edit posted from the grid. The row
// cache should make each the same cost whatever the table's length.
#include "BenchSupport.h"
#include "InventoryApplication.h"
#include "InventoryStore.h"
#include "Program.h"
#include "TDBGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

struct Figures {
    double make, view, end, pages, post;
    qint64 fetched;
};

Figures measure(int rows)
{
    QTemporaryDir dir;
    BenchSupport::generateTables(dir.path(), 100, rows, 0);
    QDir::setCurrent(dir.path());
    Figures f{};
    std::unique_ptr<TForm1> form;
    f.make = BenchSupport::medianMicros(1, [&] {
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::processEvents();
    });
    TDBGrid *grid = form->DBGrid4;
    f.view = BenchSupport::medianMicros(1, [&] {
        form->Penerimaan1->trigger();
        QApplication::processEvents();
    });
    grid->setFocus();
    f.end = BenchSupport::medianMicros(5, [&] {
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    });
    f.pages = BenchSupport::medianMicros(5, [&] {
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(grid, Qt::Key_PageUp);
        QApplication::processEvents();
    });
    f.post = BenchSupport::medianMicros(5, [&] {
        QTest::keyClick(grid, Qt::Key_Home);
        QTest::keyClick(grid, Qt::Key_Right); // "Nama Barang", a text field
        QTest::keyClick(grid, 'Z');
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QApplication::processEvents();
    });
    f.fetched = form->store().TPenerimaan.rowsFetched();
    form.reset();
    QDir::setCurrent(QDir::tempPath());
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    scaleWithScreen();
    InventoryApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const Figures big = measure(rows);
    const Figures small = measure(10);
    BenchSupport::report(QStringLiteral("make the window (open five tables)"), big.make, small.make);
    BenchSupport::report(QStringLiteral("show the history view"), big.view, small.view);
    BenchSupport::report(QStringLiteral("Ctrl+Home, Ctrl+End"), big.end, small.end);
    BenchSupport::report(QStringLiteral("20 x PgUp"), big.pages, small.pages);
    BenchSupport::report(QStringLiteral("edit a cell, post by Up"), big.post, small.post);
    BenchSupport::report(QStringLiteral("rows read from the file"), double(big.fetched), double(small.fetched),
                         QStringLiteral("rows"));
    BenchSupport::printSummary();
    return 0;
}
