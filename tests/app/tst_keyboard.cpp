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
#include "TextForms.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QTextLayout>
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
    QVERIFY2(
        focus == grid || (focus == grid->cellEditor() && grid->isEditorOpen()),
        qPrintable(focus ? focus->objectName() + u' ' + focus->metaObject()->className() : QStringLiteral("none")));
    QCOMPARE(grid->currentIndex().row(), grid->dataSet().currentDisplayRow());
    QCOMPARE(grid->currentIndex().column(), grid->currentColumn());
    if (grid->isEditorOpen())
        QVERIFY(grid->visualRect(grid->currentIndex()).contains(grid->cellEditor()->geometry()));
}

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none");
}

// The lines of the box's label as it lays out its text: where each begins, and how wide each is.
QList<QTextLine> labelLines(QTextLayout &layout, const QLabel *label)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        lines << line;
    }
    layout.endLayout();
    return lines;
}

// Where each line after the first begins.
QList<int> lineStarts(const QLabel *label)
{
    QTextLayout layout(label->text(), label->font());
    QList<int> starts;
    for (const QTextLine &line : labelLines(layout, label)) {
        if (line.textStart() > 0)
            starts << line.textStart();
    }
    return starts;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void keysAfterFailureBox_data();
    void keysAfterFailureBox();
    void shownViewGridHasFocus_data();
    void shownViewGridHasFocus();
    void tabOrder_data();
    void tabOrder();
    void navigatorKeepsFocus();
    void navigatorFocusAtEnds_data();
    void navigatorFocusAtEnds();
    void failureBoxOverWindow();
    void menuBarByKeyboard_data();
    void menuBarByKeyboard();
    void keypadDecimalInNumberCells_data();
    void keypadDecimalInNumberCells();
    void heldBackGridSaysWhy();
    void boxesFitAndGiveBackFocus_data();
    void boxesFitAndGiveBackFocus();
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
    QTest::newRow("receipt date, grid left by Ctrl+Tab, OK by click")
        << "receipt" << -1 << 0 << "Down 'K001' Tab Tab Tab Tab '13/20/2026' C-Tab"
        << "'13/20/2026' is not a valid date." << false << "C-a '20/03/2026' Tab '5' Down"
        << QStringList{"K001||||20/03/2026|5||0"};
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
    TestTables folder;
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

void TestKeyboard::shownViewGridHasFocus_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("grid");
    QTest::newRow("receipt entry") << "PenerimaanBarang1" << "DBGrid1";
    QTest::newRow("issue entry") << "PengeluaranBarang1" << "DBGrid3";
    QTest::newRow("stock from Entry") << "PersediaanBarang1" << "DBGrid2";
    QTest::newRow("stock from Laporan") << "Persediaan1" << "DBGrid2";
    QTest::newRow("receipt history") << "Penerimaan1" << "DBGrid4";
    QTest::newRow("issue history") << "Pengeluaran1" << "DBGrid5";
}

// A shown view's grid has the focus on its table's current row: what is typed next goes there.
void TestKeyboard::shownViewGridHasFocus()
{
    QFETCH(QString, action);
    QFETCH(QString, grid);
    TestTables folder;
    folder.addRows(&InventoryStore::TPersedian, stockRows);
    folder.addRows(&InventoryStore::TPenerimaan, {{"A1", "Kain", "F1", "Sup", "01/03/2026", "5", "20", "100"},
                                                  {"A2", "Kain", "F2", "Sup", "02/03/2026", "5", "20", "100"}});
    folder.addRows(&InventoryStore::TPengeluaran,
                   {{"A1", "Kain", "01/03/2026", "1"}, {"A2", "Kain", "02/03/2026", "1"}});
    folder.addRows(&InventoryStore::TPenerimaan_, {{"A1", "Kain", "F1", "Sup", "01/03/2026", "5", "20", "100"},
                                                   {"A2", "Kain", "F2", "Sup", "02/03/2026", "5", "20", "100"}});
    folder.addRows(&InventoryStore::TPengeluaran_,
                   {{"A1", "Kain", "01/03/2026", "1"}, {"A2", "Kain", "02/03/2026", "1"}});
    auto f = makeWindow(folder);
    auto *g = f->findChild<TDBGrid *>(grid);
    g->dataSet().last();
    f->findChild<QAction *>(action)->trigger();
    QApplication::processEvents();
    QCOMPARE(focusName(), grid);
    QCOMPARE(g->currentIndex(), g->model()->index(1, 0));
    typeIntoWindow(f.get(), "'Z' Enter");
    QCOMPARE(g->dataSet().displayText(1, 0), QStringLiteral("Z"));
    QCOMPARE(g->dataSet().displayText(0, 0), QStringLiteral("A1"));
}

void TestKeyboard::tabOrder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("forward"); // reached from the grid by Ctrl+Tab, then Tab after Tab
    QTest::newRow("receipt entry") << "PenerimaanBarang1" << QStringList{"Button1", "DBGrid1"};
    QTest::newRow("issue entry") << "PengeluaranBarang1" << QStringList{"Button2", "DBGrid3"};
    // At the first row "First" and "Prior" are disabled: the navigator's stop is "Next".
    QTest::newRow("stock from Entry") << "PersediaanBarang1" << QStringList{"Next", "Edit1", "DBGrid2"};
    QTest::newRow("stock from Laporan") << "Persediaan1" << QStringList{"Next", "Button5", "Edit1", "DBGrid2"};
    // An empty table leaves only "Insert" and "Refresh" enabled.
    QTest::newRow("receipt history") << "Penerimaan1" << QStringList{"Insert", "Button3", "Edit2", "Edit3", "DBGrid4"};
    QTest::newRow("issue history") << "Pengeluaran1" << QStringList{"Insert", "Button4", "Edit4", "Edit5", "DBGrid5"};
}

// Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the next and the previous control, and go on
// from every other control as Tab and Shift+Tab do; Tab keeps moving between the grid's cells.
void TestKeyboard::tabOrder()
{
    QFETCH(QString, action);
    QFETCH(QStringList, forward);
    TestTables folder;
    folder.addRows(&InventoryStore::TPersedian, stockRows);
    auto f = makeWindow(folder);
    f->findChild<QAction *>(action)->trigger();
    QApplication::processEvents();
    auto *grid = qobject_cast<TDBGrid *>(QApplication::focusWidget());
    QVERIFY(grid);
    typeIntoWindow(f.get(), "Tab");
    QCOMPARE(focusName(), grid->objectName());
    QCOMPARE(grid->currentColumn(), 1);
    QStringList reached;
    typeIntoWindow(f.get(), "C-Tab");
    reached << focusName();
    while (reached.size() < forward.size()) {
        typeIntoWindow(f.get(), "Tab");
        reached << focusName();
    }
    QCOMPARE(reached, forward);
    typeIntoWindow(f.get(), "C-S-Backtab");
    QCOMPARE(focusName(), forward.at(forward.size() - 2));
    // The key that left the grid goes on from every other control too, both ways.
    grid->setFocus(Qt::OtherFocusReason);
    reached.clear();
    while (reached.size() < forward.size()) {
        typeIntoWindow(f.get(), "C-Tab");
        reached << focusName();
    }
    QCOMPARE(reached, forward);
    typeIntoWindow(f.get(), "C-S-Backtab");
    QCOMPARE(focusName(), forward.at(forward.size() - 2));
}

// The navigator's stop follows its enabled buttons, and a press that disables the focused
// button hands the focus to the nearest enabled one, which shows the focus mark.
void TestKeyboard::navigatorKeepsFocus()
{
    TestTables folder;
    folder.addRows(&InventoryStore::TPersedian, stockRows);
    auto f = makeWindow(folder);
    f->Persediaan1->trigger();
    QApplication::processEvents();
    typeIntoWindow(f.get(), "C-Tab Right");
    QCOMPARE(focusName(), QStringLiteral("Last"));
    QPushButton *insert = f->DBNavigator1->button(TDBNavigator::Insert);
    const QImage unfocused = insert->grab().toImage();
    typeIntoWindow(f.get(), "Space");
    QCOMPARE(f->store().TPersedianKodeBarang->text(), QStringLiteral("AAAAA"));
    QCOMPARE(focusName(), QStringLiteral("Insert"));
    QVERIFY(insert->grab().toImage() != unfocused);
    typeIntoWindow(f.get(), "S-Backtab");
    QCOMPARE(focusName(), QStringLiteral("DBGrid2"));
    typeIntoWindow(f.get(), "C-Tab");
    QCOMPARE(focusName(), QStringLiteral("Insert"));
}

void TestKeyboard::navigatorFocusAtEnds_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("row");
    const char *names[] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"};
    // Every button the row leaves enabled.
    for (int b = 0; b < TDBNavigator::ButtonCount; ++b) {
        for (auto [row, place] : {std::pair{0, "first"}, {1, "middle"}, {2, "last"}}) {
            const bool disabled = (b <= TDBNavigator::Prior && row == 0)
                                  || ((b == TDBNavigator::Next || b == TDBNavigator::Last) && row == 2);
            if (!disabled)
                QTest::newRow(qPrintable(QStringLiteral("%1 at the %2 row").arg(names[b], place))) << b << row;
        }
    }
}

// Whatever a press disables, the focus stays on the navigator, on an enabled button: a second
// Space never lands on Print or in the search box, the "Confirm" box of Delete included. Post
// and Cancel are pressed on a row put in edit by Edit first, as a clerk reaches them.
void TestKeyboard::navigatorFocusAtEnds()
{
    QFETCH(int, button);
    QFETCH(int, row);
    TestTables folder;
    folder.addRows(&InventoryStore::TPersedian, {{"A1", "Kain", "10", "4", "6"}, {"B1", "Benang", "1", "0", "1"},
                                                 {"C1", "Kanji", "5", "0", "5"}});
    auto f = makeWindow(folder);
    f->Persediaan1->trigger();
    QApplication::processEvents();
    TDBNavigator *nav = f->DBNavigator1;
    f->store().TPersedian.moveTo(row);
    BoxAnswerer answerer;
    const auto press = [&](TDBNavigator::Button which) {
        QPushButton *b = nav->button(which);
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        b->setFocus(Qt::TabFocusReason);
        typeIntoWindow(f.get(), "Space");
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->parentWidget() == nav && focus->isEnabled() && focus == nav->focusButton(),
                 qPrintable(b->objectName() + QStringLiteral(" left the focus on ") + focusName()));
    };
    if (button == TDBNavigator::Post || button == TDBNavigator::Cancel)
        press(TDBNavigator::Edit);
    press(TDBNavigator::Button(button));
}

// The box sits centred over the main window, active or not, and a long text wraps at the
// spaces between the message's words, never inside a quoted part.
void TestKeyboard::failureBoxOverWindow()
{
    TestTables folder;
    auto f = makeWindow(folder);
    f->move(102, 138);
    f->PengeluaranBarang1->trigger();
    QTest::mouseClick(f->DBGrid3->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    BoxAnswerer answerer;
    int boxes = 0;
    bool brokenInQuotes = false;
    answerer.onBox = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY2(
            (box->frameGeometry().center() - f->frameGeometry().center()).manhattanLength() <= 2,
            qPrintable(
                QStringLiteral("box %1,%2 %3x%4").arg(box->x()).arg(box->y()).arg(box->width()).arg(box->height())));
        const QString text = QString(box->text()).replace(QChar::Nbsp, u' ');
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const QList<int> starts = lineStarts(label);
        for (int start : starts)
            brokenInQuotes = brokenInQuotes || text.left(start).count(u'\'') % 2 == 1;
        boxes += starts.isEmpty() ? 0 : 1;
    };
    typeIntoWindow(f.get(), "Down Tab Tab Tab");
    for (int length = 20; length <= 60; length += 4) {
        QApplication::setActiveWindow(nullptr);
        typeIntoWindow(f.get(),
                       QStringLiteral("'") + QStringLiteral("1e").repeated(length / 2) + QStringLiteral("' Enter Esc"));
        QTRY_COMPARE(answerer.texts.size(), (length - 20) / 4 + 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QVERIFY(boxes > 0);
    QVERIFY(!brokenInQuotes);
}

void TestKeyboard::boxesFitAndGiveBackFocus_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("caption");
    QTest::newRow("an unbroken refused number") << "issue"
        << "Down Tab Tab Tab '" + QStringLiteral("1e").repeated(200) + "' Enter" << "tst_keyboard";
    QTest::newRow("Confirm of Ctrl+Delete") << "stock" << "C-Del" << "Confirm";
}

// Each box is centred over the window, keeps a margin inside the screen, shows its whole text
// (an unbroken run wraps), and gives the keyboard back to the control it came from.
void TestKeyboard::boxesFitAndGiveBackFocus()
{
    QFETCH(QString, view);
    QFETCH(QString, keys);
    QFETCH(QString, caption);
    TestTables folder;
    folder.addRows(&InventoryStore::TPersedian, stockRows);
    auto f = makeWindow(folder);
    f->move(102, 138);
    showView(*f, view);
    TDBGrid *grid = gridOf(*f, view);
    BoxAnswerer answerer(QMessageBox::Cancel);
    answerer.onBox = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        const QRect screen = box->screen()->availableGeometry();
        const QRect frame = box->frameGeometry();
        QVERIFY2((frame.center() - f->frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box %1,%2 %3x%4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        QVERIFY2(frame.left() >= screen.left() + 16 && frame.right() <= screen.right() - 16,
                 qPrintable(QStringLiteral("box %1 to %2").arg(frame.left()).arg(frame.right())));
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QTextLayout layout(label->text(), label->font());
        qreal height = 0;
        for (const QTextLine &line : labelLines(layout, label)) {
            QVERIFY2(line.naturalTextWidth() <= label->contentsRect().width() + 1, "a line is cut at the right");
            height += line.height();
        }
        QVERIFY2(height <= label->contentsRect().height() + 1, "lines are cut at the bottom");
    };
    typeIntoWindow(f.get(), keys);
    QTRY_COMPARE(answerer.captions, QStringList{caption});
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus == grid || focus == grid->cellEditor(), qPrintable(focusName()));
}

void TestKeyboard::menuBarByKeyboard_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("view"); // the panel shown at the end; "closed" when the window has closed
    QTest::newRow("F10, Right, Down opens, Down Down Enter") << "F10 Right Down Down Down Enter" << "Panel2";
    QTest::newRow("lone Alt, Enter opens, Down Enter") << "Alt Enter Down Enter" << "Panel3";
    QTest::newRow("Left from the first title wraps to Exit") << "F10 Left Enter" << "closed";
    // The menu opens on its first item; each "p" selects the next item that begins with it.
    QTest::newRow("a title's letter opens it, an item's selects it") << "F10 'l' 'p' 'p' Enter" << "Panel2";
    // Entry is selected already: "e" goes on to the next title it begins, Exit.
    QTest::newRow("letters of two titles alike select in turn") << "Alt 'e' Enter" << "closed";
    QTest::newRow("Esc leaves the bar, F10 again too") << "F10 Esc Alt Alt F10 F10" << "Panel11";
    QTest::newRow("Esc closes the menu, then leaves") << "F10 Down Esc Esc" << "Panel11";
    QTest::newRow("Alt with a letter is no shortcut") << "A-e Enter A-l Enter" << "Panel11";
}

// The bar and its menus by keyboard alone; the letters are marked only while they are worked
// so, and the keyboard goes back to the window when the bar is left.
void TestKeyboard::menuBarByKeyboard()
{
    QFETCH(QString, keys);
    QFETCH(QString, view);
    TestTables folder;
    auto f = makeWindow(folder);
    QSignalSpy closed(f.get(), &TForm1::closed);
    QMenuBar *bar = f->MainMenu1;
    const auto marked = [bar] { return bar->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, bar) != 0; };
    QVERIFY(!marked());
    typeIntoWindow(f.get(), "F10");
    QCOMPARE(bar->activeAction(), f->Entrty1->menuAction());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(marked());
    typeIntoWindow(f.get(), "Esc");
    QVERIFY(!marked());

    typeIntoWindow(f.get(), keys);
    QApplication::processEvents();
    if (view == QLatin1String("closed")) {
        QCOMPARE(closed.size(), 1);
        return;
    }
    QVERIFY(closed.isEmpty());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(bar->activeAction(), nullptr);
    QVERIFY(!marked());
    QVERIFY(f->findChild<QFrame *>(view)->isVisible());
}

void TestKeyboard::keypadDecimalInNumberCells_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("Indonesian: the keypad's key types a comma")
        << "id_ID"
        << "Down 'K001' Tab Tab '01/03/2026' Tab '2' KPDecimal '5' Down" << QStringList{"K001||01/03/2026|2,5"};
    QTest::newRow("Indonesian: the keypad's key opens a closed cell with a comma")
        << "id_ID"
        << "Down 'K001' Tab Tab '01/03/2026' Tab KPDecimal '5' Down" << QStringList{"K001||01/03/2026|0,5"};
    QTest::newRow("Indonesian: the main keyboard's full stop is refused")
        << "id_ID" << "Down 'K001' Tab Tab '01/03/2026' Tab '2.5' Down" << QStringList{"K001||01/03/2026|25"};
    QTest::newRow("British: the keypad's key types a full stop")
        << "en_GB"
        << "Down 'K001' Tab Tab '01/03/2026' Tab '2' KPDecimal '5' Down" << QStringList{"K001||01/03/2026|2.5"};
    QTest::newRow("Indonesian: a text cell takes the keypad's key as it is")
        << "id_ID" << "Down 'K0' KPDecimal '1' Down" << QStringList{"K0.1|||"};
}

// The keypad's decimal key types the locale's separator into a number cell, as spreadsheets do.
void TestKeyboard::keypadDecimalInNumberCells()
{
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QStringList, rows);
    const QLocale before = TextForms::locale();
    TextForms::setLocale(QLocale(locale));
    TestTables folder;
    auto f = makeWindow(folder);
    showView(*f, QStringLiteral("issue"));
    typeIntoWindow(f.get(), keys);
    const QStringList stored = folder.rows(&InventoryStore::TPengeluaran_);
    TextForms::setLocale(before);
    QCOMPARE(stored, rows);
}

// While the receipt listing is in preview its grid takes no typing; the first key it refuses
// says why in a box, the later ones do not ask again, and the grid takes typing afterwards.
void TestKeyboard::heldBackGridSaysWhy()
{
    TestTables folder;
    folder.addRows(&InventoryStore::TPenerimaan_, {{"A1", "Kain", "F1", "Sup", "01/03/2026", "5", "20", "100"}});
    auto f = makeWindow(folder);
    showView(*f, QStringLiteral("receipt"));
    BoxAnswerer answerer;
    PreviewCloser closer;
    closer.onPreview = [&] {
        QApplication::setActiveWindow(f.get());
        typeIntoWindow(f.get(), "'A'");
        QTRY_COMPARE(answerer.texts.size(), 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        typeIntoWindow(f.get(), "'B' Ins Down");
    };
    f->Button1->click();
    QCOMPARE(closer.closed, 1);
    QCOMPARE(answerer.texts,
             QStringList{"The rows just saved are shown in the preview. Close the preview to type new rows."});
    QCOMPARE(folder.rows(&InventoryStore::TPenerimaan_), QStringList{});
    typeIntoWindow(f.get(), "Down 'K9' Down");
    QCOMPARE(folder.rows(&InventoryStore::TPenerimaan_), QStringList{"K9|||||||0"});
}

APP_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
