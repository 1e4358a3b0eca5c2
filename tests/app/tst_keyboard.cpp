// The window worked by keyboard alone, with keys delivered to the main window as the window
// system delivers them: the keys typed after a failure box land in the cell the grid shows,
// a shown view's grid has the focus, Ctrl+Tab leaves a grid, the navigator is always one stop
// of the tab order, and the failure box sits over the main window.
#include "AppFixture.h"
#include "InventoryApplication.h"
#include "Program.h"
#include "TDBGrid.h"
#include "TDBNavigator.h"
#include "TForm1.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

namespace {

const QList<QStringList> stockRows = {
    {"A1", "Kain", "10", "4", "6"},
    {"AAAAA", "Benang", "1", "0", "1"},
};

TDBGrid *gridOf(TForm1 &f, const QString &view)
{
    if (view == QLatin1String("receipt"))
        return f.DBGrid1;
    if (view == QLatin1String("issue"))
        return f.DBGrid3;
    return f.DBGrid2;
}

void showView(TForm1 &f, const QString &view)
{
    if (view == QLatin1String("receipt"))
        f.PenerimaanBarang1->trigger();
    else if (view == QLatin1String("issue"))
        f.PengeluaranBarang1->trigger();
    else
        f.Persediaan1->trigger();
    QApplication::processEvents();
}

// The grid, its editor and its current cell agree: the focus is on the grid or on its open
// editor, and an open editor lies over the current cell.
void checkGridAgrees(TForm1 &f, TDBGrid *grid)
{
    QWidget *focus = f.focusWidget();
    QVERIFY2(focus == grid || (focus == grid->cellEditor() && grid->isEditorOpen()),
             qPrintable(focus ? focus->objectName() + u' ' + focus->metaObject()->className() : QStringLiteral("none")));
    QCOMPARE(grid->currentIndex().row(), grid->dataSet().currentDisplayRow());
    QCOMPARE(grid->currentIndex().column(), grid->currentColumn());
    if (grid->isEditorOpen())
        QVERIFY(grid->visualRect(grid->currentIndex()).contains(grid->cellEditor()->geometry()));
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void keysAfterFailureBox_data();
    void keysAfterFailureBox();
};

void TestKeyboard::keysAfterFailureBox_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("clickRow");    // the cell clicked first; -1 for the grid's empty space
    QTest::addColumn<int>("clickColumn");
    QTest::addColumn<QString>("before");  // keys up to the refused text
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("byEnter");    // OK by Enter, or by a click
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("rows"); // the table file's rows at the end

    QTest::newRow("receipt date, OK by Enter")
        << "receipt" << -1 << 0 << "Down 'K001' Tab Tab Tab Tab '13/20/2026' Tab"
        << "'13/20/2026' is not a valid date." << true << "C-a '20/03/2026' Tab '5' Tab '20' Down"
        << QStringList{"K001||||20/03/2026|5|20|100"};
    QTest::newRow("receipt number, OK by click")
        << "receipt" << -1 << 0 << "Down 'K001' Tab Tab Tab Tab '20/03/2026' Tab '1e' Tab"
        << "'1e' is not a valid floating point value for field 'Banyak Barang Masuk'" << false
        << "BS '5' Tab '20' Left Right Home End Down" << QStringList{"K001||||20/03/2026|15|20|300"};
    QTest::newRow("issue date mended with Backspace, OK by Enter")
        << "issue" << -1 << 0 << "Down 'K001' Tab Tab '31/02/2026' Enter"
        << "'31/02/2026' is not a valid date." << true
        << "BS BS BS BS BS BS BS BS BS BS '28/02/2026' Enter Tab '7' Down" << QStringList{"K001||28/02/2026|7"};
    QTest::newRow("issue number, Esc twice after the box, OK by click")
        << "issue" << -1 << 0 << "Down 'K001' Tab Tab '01/03/2026' Tab '2e' Down"
        << "'2e' is not a valid floating point value for field 'Banyak Barang Keluar'" << false
        << "Esc Esc Home 'K002' Down" << QStringList{"K002|||"};
    QTest::newRow("stock number, Esc twice after the box, OK by Enter")
        << "stock" << 0 << 2 << "'1e' Enter"
        << "'1e' is not a valid floating point value for field 'Banyak Barang Masuk'" << true
        << "Esc Esc Down '7' Enter Up" << QStringList{"A1|Kain|10|4|6", "AAAAA|Benang|7|0|1"};
}

// The refused text stays in the editor; whatever is typed after the box lands where the grid
// shows it, through every later close of the editor and every move.
void TestKeyboard::keysAfterFailureBox()
{
    QFETCH(QString, view);
    QFETCH(int, clickRow);
    QFETCH(int, clickColumn);
    QFETCH(QString, before);
    QFETCH(QString, failure);
    QFETCH(bool, byEnter);
    QFETCH(QString, after);
    QFETCH(QStringList, rows);
    TableFolder folder;
    folder.addRows(&InventoryStore::TPersedian, stockRows);
    auto f = makeWindow(folder);
    showView(*f, view);
    TDBGrid *grid = gridOf(*f, view);
    const QPoint click = clickRow < 0 ? QPoint(40, grid->viewport()->height() - 5)
                                      : grid->visualRect(grid->model()->index(clickRow, clickColumn)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, click);

    BoxAnswerer answerer(QMessageBox::Ok, byEnter);
    typeIntoWindow(f.get(), before);
    QTRY_COMPARE(answerer.texts, QStringList{failure});
    QTRY_VERIFY(!QApplication::activeModalWidget());
    typeIntoWindow(f.get(), after);
    QCOMPARE(answerer.texts.size(), 1);
    checkGridAgrees(*f, grid);

    TTable InventoryStore::*table = view == QLatin1String("receipt") ? &InventoryStore::TPenerimaan_
                                    : view == QLatin1String("issue") ? &InventoryStore::TPengeluaran_
                                                                     : &InventoryStore::TPersedian;
    QCOMPARE(folder.rows(table), rows);
}

APP_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
