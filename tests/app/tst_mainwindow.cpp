// The main window: the banner at start, the views the menu shows and the window's size with
// them, accessible names, the stock search, the buttons' statements and holding back Save
// while a listing is in preview, ending with a row still pending, and other copies' commits
// shown by the open grids.
#include "AppFixture.h"
#include "DataSetModel.h"
#include "InventoryApplication.h"
#include "Program.h"
#include "TDBGrid.h"
#include "TDBNavigator.h"
#include "TForm1.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtTest>
#include <memory>

namespace {

QList<QFrame *> views(const TForm1 &f)
{
    return {f.Panel1, f.Panel2, f.Panel3, f.Panel4, f.Panel5, f.Panel11};
}

// Types as a user does: each character goes to whatever has the focus by then.
void type(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        QWidget *receiver = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        QTest::keyClick(receiver, c.toLatin1());
    }
}

const QList<QStringList> stockRows = {
    {"A1", "Kain", "10", "4", "6"},
    {"AAAAA", "Benang", "1", "0", "1"},
    {"AAAAB", "Kapas", "2", "0", "2"},
    {"C3", "Pewarna", "5", "0", "5"},
};

QString currentCode(TForm1 &f)
{
    return f.store().TPersedianKodeBarang->text();
}

// Records the text of every cell a grid paints, painting it as the grid's own delegate does.
class PaintedTexts : public QStyledItemDelegate {
public:
    explicit PaintedTexts(QAbstractItemView *view) : QStyledItemDelegate(view) { view->setItemDelegate(this); }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        texts << index.data().toString();
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable QStringList texts;
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsOnBanner();
    void menuShowsView_data();
    void menuShowsView();
    void stockViewTwoForms();
    void everyControlNamed();
    void layoutFitsSubstituteFont();
    void scalesWithScreen();
    void search_data();
    void search();
    void searchPostsPendingRowFirst();
    void searchOnEmptyTable();
    void receiptRangeStatement();
    void issueRangeStatement();
    void saveHeldBackWhilePreviewing();
    void gridsEndOnTheirTablesRows();
    void closingPostsPendingRow();
    void closingKeepsRefusedRow();
    void othersCommitsShown_data();
    void othersCommitsShown();
    void typingGoesOnWhileOthersCommit();
};

void TestMainWindow::startsOnBanner()
{
    TestTables folder;
    auto f = makeWindow(folder);
    QCOMPARE(f->windowTitle(), QStringLiteral("Form1"));
    for (QFrame *p : views(*f))
        QCOMPARE(p->isVisible(), p == f->Panel11);
    QCOMPARE(f->Panel11->pos(), QPoint(0, 0));
    QCOMPARE(f->centralWidget()->size(), QSize(601, 297));
    QCOMPARE(f->Label5->text(), QStringLiteral("PT. SARVANTA"));
    QCOMPARE(f->Label5->pos(), QPoint(184, 104));
    QCOMPARE(f->Label5->font().pixelSize(), 35);
    QCOMPARE(f->Label6->pos(), QPoint(232, 152));
    QCOMPARE(f->Label6->font().pixelSize(), 27);
    QCOMPARE(f->Label5->size(), f->Label5->sizeHint());
    for (QFrame *p : {f->Panel6, f->Panel7, f->Panel8, f->Panel9, f->Panel10})
        QVERIFY(!p->isVisible() && p->findChildren<QWidget *>().isEmpty());
}

void TestMainWindow::menuShowsView_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QSize>("size");
    QTest::newRow("receipt entry") << "PenerimaanBarang1" << "Panel1" << QSize(747, 147);
    QTest::newRow("issue entry") << "PengeluaranBarang1" << "Panel3" << QSize(419, 155);
    QTest::newRow("stock from Entry") << "PersediaanBarang1" << "Panel2" << QSize(762, 179);
    QTest::newRow("receipt history") << "Penerimaan1" << "Panel4" << QSize(755, 183);
    QTest::newRow("issue history") << "Pengeluaran1" << "Panel5" << QSize(614, 155);
    QTest::newRow("stock from Laporan") << "Persediaan1" << "Panel2" << QSize(762, 179);
}

// Each choice shows its view alone at the top left, the client area takes its size, and the
// same choice again changes nothing; the banner never comes back.
void TestMainWindow::menuShowsView()
{
    QFETCH(QString, action);
    QFETCH(QString, panel);
    QFETCH(QSize, size);
    TestTables folder;
    auto f = makeWindow(folder);
    auto *a = f->findChild<QAction *>(action);
    QVERIFY(a);
    for (int twice = 0; twice < 2; ++twice) {
        a->trigger();
        QApplication::processEvents();
        for (QFrame *p : views(*f))
            QCOMPARE(p->isVisible(), p->objectName() == panel);
        auto *shown = f->findChild<QFrame *>(panel);
        QCOMPARE(shown->geometry(), QRect(QPoint(0, 0), size));
        QCOMPARE(f->centralWidget()->size(), size);
        QTRY_COMPARE(f->size(), QSize(size.width(), size.height() + f->menuBar()->height()));
    }
}

void TestMainWindow::stockViewTwoForms()
{
    TestTables folder;
    auto f = makeWindow(folder);
    f->PersediaanBarang1->trigger();
    QVERIFY(!f->Button5->isVisible());
    QCOMPARE(f->Panel2->size(), QSize(762, 179));
    f->Persediaan1->trigger();
    QVERIFY(f->Button5->isVisible());
    QCOMPARE(f->Panel2->size(), QSize(762, 179));
    f->PersediaanBarang1->trigger();
    QVERIFY(!f->Button5->isVisible());
    QCOMPARE(f->centralWidget()->size(), QSize(762, 179));
}

// Screen readers and test tools find every control by name; the menu has no accelerators.
void TestMainWindow::everyControlNamed()
{
    TestTables folder;
    auto f = makeWindow(folder);
    for (QFrame *p : views(*f)) {
        for (QWidget *w : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    QCOMPARE(f->Button1->accessibleName(), QStringLiteral("Save"));
    QCOMPARE(f->DBGrid2->accessibleName(), QStringLiteral("DBGrid2"));
    QCOMPARE(f->Edit1->accessibleName(), QStringLiteral("Edit1"));
    QStringList names;
    for (int b = 0; b < TDBNavigator::ButtonCount; ++b) {
        names << f->DBNavigator1->button(TDBNavigator::Button(b))->accessibleName();
        QVERIFY(f->DBNavigator1->button(TDBNavigator::Button(b))->toolTip().isEmpty());
    }
    QCOMPARE(names,
             (QStringList{"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"}));
    // The captions as shown: each marks its first letter for the keyboard ("&").
    QStringList captions;
    for (QAction *a : f->menuBar()->actions()) {
        captions << QString(a->text()).remove(u'&');
        if (a->menu()) {
            for (QAction *item : a->menu()->actions())
                captions << QString(item->text()).remove(u'&');
        }
    }
    QCOMPARE(captions, (QStringList{"Entry", "Penerimaan Barang", "Pengeluaran Barang", "Persediaan Barang",
                                    "Laporan", "Penerimaan", "Pengeluaran", "Persediaan", "Exit"}));
}

// The window's face is missing here: its substitute gives the date-range labels their drawn
// widths within a pixel, and every grid, with rows enough for a vertical scroll bar, shows all
// its columns without a horizontal one.
void TestMainWindow::layoutFitsSubstituteFont()
{
    TestTables folder;
    QList<QStringList> stock, receipts, issues;
    for (int i = 0; i < 20; ++i) {
        const QString code = QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
        stock << QStringList{code, "Kain", "10", "4", "6"};
        receipts << QStringList{code, "Kain", "F1", "Sup", "01/03/2026", "5", "20", "100"};
        issues << QStringList{code, "Kain", "01/03/2026", "1"};
    }
    folder.addRows(&InventoryStore::TPersedian, stock);
    folder.addRows(&InventoryStore::TPenerimaan, receipts);
    folder.addRows(&InventoryStore::TPenerimaan_, receipts);
    folder.addRows(&InventoryStore::TPengeluaran, issues);
    folder.addRows(&InventoryStore::TPengeluaran_, issues);
    auto f = makeWindow(folder);
    for (auto [label, width] : {std::pair{f->Label1, 19}, {f->Label2, 35}, {f->Label3, 19}, {f->Label4, 35}})
        QVERIFY2(std::abs(label->width() - width) <= 1,
                 qPrintable(label->objectName() + u' ' + QString::number(label->width())));
    for (QAction *view :
         {f->PenerimaanBarang1, f->PengeluaranBarang1, f->Persediaan1, f->Penerimaan1, f->Pengeluaran1}) {
        view->trigger();
        QApplication::processEvents();
        auto *grid = qobject_cast<TDBGrid *>(QApplication::focusWidget());
        QVERIFY(grid);
        QVERIFY2(grid->verticalScrollBar()->isVisible(), qPrintable(grid->objectName()));
        QVERIFY2(!grid->horizontalScrollBar()->isVisible(), qPrintable(grid->objectName()));
        const int last = grid->model()->columnCount() - 1;
        QVERIFY(grid->columnViewportPosition(last) + grid->columnWidth(last) <= grid->viewport()->width());
    }
}

// The layout's pixels are device-independent: on a screen scaled by 2 (192 DPI) the window is
// drawn twice as large, while every place and size checked here in those pixels stays as it is.
// The suite runs once at 96 DPI and once on a screen of 192 DPI, which TEST_SCREEN_SCALE names.
void TestMainWindow::scalesWithScreen()
{
    const qreal factor =
        qEnvironmentVariableIsSet("TEST_SCREEN_SCALE") ? qEnvironmentVariableIntValue("TEST_SCREEN_SCALE") : 1;
    TestTables folder;
    auto f = makeWindow(folder);
    f->PenerimaanBarang1->trigger();
    QApplication::processEvents();
    QCOMPARE(f->devicePixelRatio(), factor);
    QCOMPARE(f->centralWidget()->grab().toImage().size(), QSize(747, 147) * factor);
    QCOMPARE(f->Button1->grab().toImage().size(), QSize(75, 25) * factor);
}

void TestMainWindow::search_data()
{
    QTest::addColumn<QStringList>("texts"); // the box's texts one after another
    QTest::addColumn<QString>("code");
    QTest::newRow("partial code") << QStringList{"A", "AA"} << "AAAAA";
    QTest::newRow("no equal code: next in order") << QStringList{"B"} << "C3";
    QTest::newRow("more than five characters") << QStringList{"AAAAAZ"} << "AAAAA";
    QTest::newRow("after the last code") << QStringList{"ZZ"} << "C3";
    QTest::newRow("cleared") << QStringList{"C3", ""} << "A1";
}

void TestMainWindow::search()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, code);
    TestTables folder;
    folder.addRows(&InventoryStore::TPersedian, stockRows);
    auto f = makeWindow(folder);
    f->PersediaanBarang1->trigger();
    QCOMPARE(currentCode(*f), QStringLiteral("A1")); // the starting text "Pencarian" did not seek
    for (const QString &text : texts)
        f->Edit1->setText(text);
    QCOMPARE(currentCode(*f), code);
    QTRY_COMPARE(f->DBGrid2->currentIndex().row(), f->store().TPersedian.currentDisplayRow());
}

void TestMainWindow::searchPostsPendingRowFirst()
{
    TestTables folder;
    folder.addRows(&InventoryStore::TPersedian, stockRows);
    auto f = makeWindow(folder);
    f->PersediaanBarang1->trigger();
    f->DBGrid2->setFocus();
    QTest::keyClick(f->DBGrid2, Qt::Key_Right);
    type(f->DBGrid2, QStringLiteral("Sutera"));
    QVERIFY(f->store().TPersedian.isPending());
    f->Edit1->setFocus();
    f->Edit1->setText(QStringLiteral("C"));
    QCOMPARE(f->store().TPersedian.state(), DataSetState::Browse);
    QCOMPARE(currentCode(*f), QStringLiteral("C3"));
    QCOMPARE(folder.rows(&InventoryStore::TPersedian).value(0), QStringLiteral("A1|Sutera|10|4|6"));
}

void TestMainWindow::searchOnEmptyTable()
{
    TestTables folder;
    auto f = makeWindow(folder);
    f->PersediaanBarang1->trigger();
    BoxAnswerer answerer;
    f->Edit1->setText(QStringLiteral("A"));
    f->Edit1->clear();
    QApplication::processEvents();
    QVERIFY(answerer.texts.isEmpty());
    QCOMPARE(f->store().TPersedian.currentDisplayRow(), -1);
    QCOMPARE(f->DBGrid2->model()->rowCount(), 0);
}

// "Print" on the receipt history view selects the typed range, both ends included, and previews
// it; the texts go into the statement quoted as typed.
void TestMainWindow::receiptRangeStatement()
{
    TestTables folder;
    folder.addRows(&InventoryStore::TPenerimaan, {{"A1", "Kain", "F1", "Sup", "01/03/2026", "5", "20", "100"},
                                                  {"B7", "Kapas", "F2", "Sup", "15/04/2026", "3", "15", "45"}});
    auto f = makeWindow(folder);
    f->Penerimaan1->trigger();
    f->Edit2->setText(QStringLiteral("01/03/2026"));
    f->Edit3->setText(QStringLiteral("31/03/2026"));
    PreviewCloser closer;
    int rowsShown = -1;
    closer.onPreview = [&] { rowsShown = f->store().SPenerimaan.recordCount(); };
    QTest::mouseClick(f->Button3, Qt::LeftButton);
    QTRY_COMPARE(closer.closed, 1);
    QCOMPARE(f->store().SPenerimaan.sql(),
             (QStringList{"Select * From tbPenerimaan", "Where tbPenerimaan.\"Tgl.Penerimaan\" Between '01/03/2026'",
                          "and '31/03/2026'"}));
    QCOMPARE(rowsShown, 1);
    QVERIFY(f->store().SPenerimaan.active());

    // Print again with other dates, the same date in both boxes: only that day's row, and
    // nothing of the first statement left in the query.
    f->Edit2->setText(QStringLiteral("15/04/2026"));
    f->Edit3->setText(QStringLiteral("15/04/2026"));
    QString codeShown;
    closer.onPreview = [&] {
        rowsShown = f->store().SPenerimaan.recordCount();
        codeShown = f->store().SPenerimaanKodeBarang->text();
    };
    QTest::mouseClick(f->Button3, Qt::LeftButton);
    QTRY_COMPARE(closer.closed, 2);
    QCOMPARE(f->store().SPenerimaan.sql(),
             (QStringList{"Select * From tbPenerimaan", "Where tbPenerimaan.\"Tgl.Penerimaan\" Between '15/04/2026'",
                          "and '15/04/2026'"}));
    QCOMPARE(rowsShown, 1);
    QCOMPARE(codeShown, QStringLiteral("B7"));
}

// The issue statement has no space before the first date; a text that is no date is refused
// with the store's message and no preview opens.
void TestMainWindow::issueRangeStatement()
{
    TestTables folder;
    auto f = makeWindow(folder);
    f->Pengeluaran1->trigger();
    f->Edit4->setText(QStringLiteral("O'Neil"));
    PreviewCloser closer;
    BoxAnswerer answerer;
    QTest::mouseClick(f->Button4, Qt::LeftButton);
    QTRY_COMPARE(answerer.texts.size(), 1);
    QCOMPARE(f->store().SPengeluaran.sql(),
             (QStringList{"Select * From tbPengeluaran", "Where tbPengeluaran.\"tgl barang keluar\" Between'O''Neil'",
                          "and 'Tanggal'"}));
    QVERIFY2(answerer.texts[0].contains(QStringLiteral("O'Neil")), qPrintable(answerer.texts[0]));
    QCOMPARE(closer.closed, 0);
    QVERIFY(!f->store().SPengeluaran.active());
}

// The grids catch up with a Save and a Print once they are done: after a Save the stock and
// history grids stand on the rows of the last entry posted and the entry grid is empty; after
// the stock view's Print the stock grid is on the last stock row. A wait cursor shows while the
// Save posts, and not while its listing is in preview.
void TestMainWindow::gridsEndOnTheirTablesRows()
{
    TestTables folder;
    QList<QStringList> stock;
    for (int i = 0; i < 60; ++i)
        stock << QStringList{QString("B%1").arg(i, 2, 10, QChar(u'0')), "Benang", "1", "0", "1"};
    folder.addRows(&InventoryStore::TPersedian, stock);
    folder.addRows(&InventoryStore::TPenerimaan_, {{"B50", "Benang", "F1", "Sup", "01/03/2026", "5", "20", ""},
                                                   {"B30", "Benang", "F2", "Sup", "02/03/2026", "3", "15", ""}});
    auto f = makeWindow(folder);
    InventoryStore &s = f->store();
    auto shownRow = [](TDBGrid *grid) {
        return grid->currentIndex().isValid() ? grid->dataModel()->displayRow(grid->currentIndex().row()) : -1;
    };
    f->PenerimaanBarang1->trigger();
    auto closer = std::make_unique<PreviewCloser>();
    bool waitWhilePosting = false;
    bool waitInPreview = true;
    s.TPenerimaan.beforePost = [&](TDataSet &) {
        waitWhilePosting = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    closer->onPreview = [&] { waitInPreview = QApplication::overrideCursor() != nullptr; };
    QTest::mouseClick(f->Button1, Qt::LeftButton);
    QCOMPARE(closer->closed, 1);
    closer.reset();
    s.TPenerimaan.beforePost = nullptr;
    QVERIFY(waitWhilePosting);
    QVERIFY(!waitInPreview);
    QVERIFY(!QApplication::overrideCursor());

    QCOMPARE(s.TPersedianKodeBarang->text(), QStringLiteral("B30"));
    QTRY_COMPARE(shownRow(f->DBGrid2), 30);
    QCOMPARE(s.TPenerimaanNoFaktur->text(), QStringLiteral("F2"));
    QTRY_COMPARE(shownRow(f->DBGrid4), s.TPenerimaan.currentDisplayRow());
    QCOMPARE(s.TPenerimaan_.recordCount(), 0);
    QCOMPARE(f->DBGrid1->model()->rowCount(), 0);

    // This preview is closed only once its run has made every page (its printer set-up is then
    // enabled): closing it sooner stops the run.
    QTimer finished;
    QObject::connect(&finished, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *setup = w->findChild<QAction *>(QStringLiteral("PrinterSetup")); setup && setup->isEnabled())
                w->close();
    });
    finished.start(5);
    f->Persediaan1->trigger();
    QTest::mouseClick(f->Button5, Qt::LeftButton);
    QCOMPARE(s.TPersedian.currentDisplayRow(), 59);
    QTRY_COMPARE(shownRow(f->DBGrid2), 59);
}

// A receipt typed into the entry grid gets its line total from the before-post rule; its
// "Total Harga" cell takes no typing. While the listing of Save is in preview, Save is held
// back and the entry grid takes no typing; both come back when the preview closes, and the
// posted rows are cleared down.
void TestMainWindow::saveHeldBackWhilePreviewing()
{
    TestTables folder;
    auto f = makeWindow(folder);
    f->PenerimaanBarang1->trigger();
    f->DBGrid1->setFocus();
    for (const char *cell : {"A1", "Kain", "F1", "Sup", "01/03/2026", "5", "20"}) {
        type(f->DBGrid1, QString::fromLatin1(cell));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(f->DBGrid1->currentColumn(), 7);
    type(f->DBGrid1, QStringLiteral("9"));
    QVERIFY(!f->DBGrid1->isEditorOpen());

    PreviewCloser closer;
    bool saveEnabled = true;
    bool gridReadOnly = false;
    closer.onPreview = [&] {
        saveEnabled = f->Button1->isEnabled();
        gridReadOnly = f->DBGrid1->isReadOnly();
    };
    QTest::mouseClick(f->Button1, Qt::LeftButton);
    QCOMPARE(closer.closed, 1);
    QVERIFY(!saveEnabled);
    QVERIFY(gridReadOnly);
    QVERIFY(f->Button1->isEnabled());
    QVERIFY(!f->DBGrid1->isReadOnly());
    QCOMPARE(f->store().TPenerimaan_.displayRowCount(), 0);
    QCOMPARE(folder.rows(&InventoryStore::TPersedian), QStringList{"A1|Kain|5|0|5"});
    QCOMPARE(folder.rows(&InventoryStore::TPenerimaan), QStringList{"A1|Kain|F1|Sup|01/03/2026|5|20|100"});

    // In the receipt history view the same column can be typed into.
    f->Penerimaan1->trigger();
    f->DBGrid4->setFocus();
    QTest::keyClick(f->DBGrid4, Qt::Key_End);
    type(f->DBGrid4, QStringLiteral("7"));
    QVERIFY(f->DBGrid4->isEditorOpen());
}

void TestMainWindow::closingPostsPendingRow()
{
    TestTables folder;
    {
        auto f = makeWindow(folder);
        f->PengeluaranBarang1->trigger();
        f->DBGrid3->setFocus();
        type(f->DBGrid3, QStringLiteral("B7"));
        QVERIFY(f->close());
    }
    QCOMPARE(folder.rows(&InventoryStore::TPengeluaran_), QStringList{"B7|||"});
}

// A row whose post is refused keeps the window open, and the typed text with it.
void TestMainWindow::closingKeepsRefusedRow()
{
    TestTables folder;
    auto f = makeWindow(folder);
    f->PengeluaranBarang1->trigger();
    f->DBGrid3->setFocus();
    QTest::keyClick(f->DBGrid3, Qt::Key_End);
    QTest::keyClick(f->DBGrid3, Qt::Key_Left);
    type(f->DBGrid3, QStringLiteral("32/13/2026"));
    BoxAnswerer answerer;
    QVERIFY(!f->close());
    QTRY_COMPARE(answerer.texts.size(), 1);
    QCOMPARE(answerer.texts[0], QStringLiteral("'32/13/2026' is not a valid date."));
    QVERIFY(f->isVisible());
    QVERIFY(f->store().TPengeluaran_.isPending());
    QCOMPARE(f->DBGrid3->cellEditor()->text(), QStringLiteral("32/13/2026"));
}

void TestMainWindow::othersCommitsShown_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("sql"); // as another copy or a tool writes it
    QTest::addColumn<QString>("shown");
    QTest::newRow("stock row") << "Persediaan1" << "tbpersediaan"
                               << "UPDATE tbpersediaan SET \"Stock Akhir\" = 17 WHERE \"Kode Barang\" = 'A1'" << "17";
    QTest::newRow("stock row added")
        << "PersediaanBarang1"
        << "tbpersediaan"
        << "INSERT INTO tbpersediaan (\"Kode Barang\", \"Nama Barang\") VALUES ('B2', 'Sutera')"
        << "Sutera";
    QTest::newRow("receipt history row") << "Penerimaan1" << "tbpenerimaan"
                                         << "UPDATE tbpenerimaan SET \"Nama Suplier\" = 'CV Benang'" << "CV Benang";
    // An empty grid paints no row whose read would find the change.
    QTest::newRow("receipt entry row into an empty table")
        << "PenerimaanBarang1" << "tbpenerimaan_"
        << "INSERT INTO tbpenerimaan_ (\"Kode Barang\", \"Nama Barang\") VALUES ('E1', 'Wol')" << "Wol";
    QTest::newRow("issue entry row into an empty table")
        << "PengeluaranBarang1" << "tbpengeluaran_"
        << "INSERT INTO tbpengeluaran_ (\"Kode Barang\", \"Nama Barang\") VALUES ('E1', 'Wol')" << "Wol";
}

// A commit by another copy or a tool shows in the open grid without the clerk doing anything:
// nothing on this side moves, yet the grid paints the new values (the window system's own
// repaints only show the picture already drawn).
void TestMainWindow::othersCommitsShown()
{
    QFETCH(QString, view);
    QFETCH(QString, table);
    QFETCH(QString, sql);
    QFETCH(QString, shown);
    TestTables folder;
    folder.addRows(&InventoryStore::TPersedian, stockRows);
    folder.addRows(&InventoryStore::TPenerimaan, {{"A1", "Kain", "F1", "Sup", "01/03/2026", "5", "20", "100"}});
    auto f = makeWindow(folder);
    f->findChild<QAction *>(view)->trigger();
    auto *grid = qobject_cast<TDBGrid *>(QApplication::focusWidget());
    QVERIFY(grid);
    PaintedTexts painted(grid);
    if (grid->model()->rowCount() > 0)
        QTRY_VERIFY(painted.texts.contains(QStringLiteral("A1")));
    else
        QVERIFY(QTest::qWaitForWindowExposed(grid));
    // The grid's own layout, still due after it showed, would read the table and so hide a
    // grid that does not follow.
    QTest::qWait(100);
    QVERIFY(!painted.texts.contains(shown));
    painted.texts.clear();

    folder.sql(table, sql);
    QTRY_VERIFY2(painted.texts.contains(shown), qPrintable(painted.texts.join(u' ')));
}

// Another copy saves while the clerk is typing a receipt: the grid reads its rows again, and the
// text half typed into the open cell stays and takes the rest.
void TestMainWindow::typingGoesOnWhileOthersCommit()
{
    TestTables folder;
    auto f = makeWindow(folder);
    f->PenerimaanBarang1->trigger();
    f->DBGrid1->setFocus();
    typeIntoWindow(f.get(), QStringLiteral("Ins Home 'A1' Tab 'Ka'"));
    QVERIFY(f->DBGrid1->isEditorOpen());
    folder.sql(QStringLiteral("tbpenerimaan_"),
               QStringLiteral("INSERT INTO tbpenerimaan_ (\"Kode Barang\") VALUES ('B2')"));
    QTRY_COMPARE(f->DBGrid1->model()->rowCount(), 2);
    typeIntoWindow(f.get(), QStringLiteral("'in' Tab"));
    QCOMPARE(f->store().TPenerimaan_NamaBarang->text(), QStringLiteral("Kain"));
    QCOMPARE(f->store().TPenerimaan_KodeBarang->text(), QStringLiteral("A1"));
}

APP_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
