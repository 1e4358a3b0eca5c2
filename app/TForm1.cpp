// The main window: its controls at their pixel places, the menu, switching views, and the
// handlers of the views' buttons and boxes.
#include "TForm1.h"

#include "BusyCursor.h"
#include "CentredBox.h"
#include "DataSetReportSource.h"
#include "DateRangeSelection.h"
#include "Fonts.h"
#include "GridClipboard.h"
#include "InventoryStore.h"
#include "IssuePosting.h"
#include "LineTotalRule.h"
#include "MenuBarKeys.h"
#include "PreviewAndWait.h"
#include "ProgramTitle.h"
#include "ReceiptPosting.h"
#include "ReportDesigns.h"
#include "TDBGrid.h"
#include "TDBNavigator.h"
#include "WaitLine.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace {

template <class Control>
Control *place(Control *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QPushButton *makeButton(QWidget *panel, const char *name, const QString &caption, int left, int top)
{
    auto *button = place(new QPushButton(caption, panel), name, left, top, 75, 25);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *makeEdit(QWidget *panel, const char *name, const QString &text, int left, int top, int width)
{
    auto *edit = place(new QLineEdit(text, panel), name, left, top, width, 21);
    edit->setAccessibleName(edit->objectName());
    return edit;
}

QLabel *makeLabel(QWidget *panel, const char *name, const QString &caption, int left, int top,
                  const QFont &font = QFont())
{
    auto *label = new QLabel(caption, panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(caption);
    if (font != QFont())
        label->setFont(font);
    label->move(left, top);
    label->adjustSize(); // labels take the size of their text
    return label;
}

template <class Grid>
Grid *nameGrid(Grid *grid, const char *name, int left, int top, int width, int height)
{
    place(grid, name, left, top, width, height);
    grid->setAccessibleName(grid->objectName());
    return grid;
}

// A working view is one pixel wider and higher than the far edges of its controls.
void fitPanelToControls(QFrame *panel)
{
    int right = 0;
    int bottom = 0;
    for (QWidget *control : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        right = std::max(right, control->geometry().right() + 1);
        bottom = std::max(bottom, control->geometry().bottom() + 1);
    }
    panel->resize(right + 1, bottom + 1);
}

// Holds back an entry view's Save and typing for as long as it lives; the first key the grid
// refuses meanwhile is told why, so no typed row is lost without a word.
class HeldBack {
public:
    HeldBack(QPushButton *save, TDBGrid *grid) : m_save(save), m_grid(grid)
    {
        m_save->setEnabled(false);
        m_grid->setReadOnly(true);
        m_told = QObject::connect(grid, &TDBGrid::typingRefused, grid, [grid] {
            CentredBox(
                QMessageBox::Information, programTitle(),
                QStringLiteral("The rows just saved are shown in the preview. Close the preview to type new rows."),
                QMessageBox::Ok, grid)
                .exec();
        });
    }
    ~HeldBack()
    {
        QObject::disconnect(m_told);
        m_save->setEnabled(true);
        m_grid->setReadOnly(false);
    }
    HeldBack(const HeldBack &) = delete;
    HeldBack &operator=(const HeldBack &) = delete;

private:
    QPushButton *m_save;
    TDBGrid *m_grid;
    QMetaObject::Connection m_told;
};

} // namespace

TForm1::TForm1(QWidget *parent) : TForm1(QDir::currentPath(), parent)
{
}

TForm1::TForm1(const StoreLocation &location, QWidget *parent)
    : QMainWindow(parent), m_store(std::make_unique<InventoryStore>(location))
{
    setWindowTitle(QStringLiteral("Form1"));
    setFont(windowFont());
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The tables open before any control or design that refers to them is made: when one
    // cannot be opened, nothing is left behind that points into the store.
    installLineTotalRule(*m_store);
    m_waitLine = std::make_unique<WaitLine>(m_store->engine, this);
    m_store->open();

    buildMenu();
    buildViews();
    buildReports();
    FormCreate();
}

TForm1::~TForm1()
{
    // The controls and the designs refer to the store's objects: they go before the store does.
    m_waitLine.reset();
    delete m_client;
    QPenerimaan_.reset();
    QPenerimaan.reset();
    QPengeluaran_.reset();
    QPengeluaran.reset();
    QPersediaan.reset();
}

void TForm1::buildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Each caption marks its first letter ("&"), which selects it while the bar or its menu is
    // worked by keyboard; it is no shortcut.
    auto item = [this](QMenu *menu, const char *name, const QString &caption, void (TForm1::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    Entrty1 = MainMenu1->addMenu(QStringLiteral("&Entry"));
    Entrty1->setObjectName(QStringLiteral("Entrty1"));
    PenerimaanBarang1 =
        item(Entrty1, "PenerimaanBarang1", QStringLiteral("&Penerimaan Barang"), &TForm1::PenerimaanBarang1Click);
    PengeluaranBarang1 =
        item(Entrty1, "PengeluaranBarang1", QStringLiteral("&Pengeluaran Barang"), &TForm1::PengeluaranBarang1Click);
    PersediaanBarang1 =
        item(Entrty1, "PersediaanBarang1", QStringLiteral("&Persediaan Barang"), &TForm1::PersediaanBarang1Click);
    Laporan1 = MainMenu1->addMenu(QStringLiteral("&Laporan"));
    Laporan1->setObjectName(QStringLiteral("Laporan1"));
    Penerimaan1 = item(Laporan1, "Penerimaan1", QStringLiteral("&Penerimaan"), &TForm1::Penerimaan1Click);
    Pengeluaran1 = item(Laporan1, "Pengeluaran1", QStringLiteral("&Pengeluaran"), &TForm1::Pengeluaran1Click);
    Persediaan1 = item(Laporan1, "Persediaan1", QStringLiteral("&Persediaan"), &TForm1::Persediaan1Click);
    // Menus open in windows of their own, which do not take the main window's font by themselves.
    Entrty1->setFont(windowFont());
    Laporan1->setFont(windowFont());
    Exit1 = MainMenu1->addAction(QStringLiteral("&Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    new MenuBarKeys(MainMenu1);
}

QFrame *TForm1::makePanel(const char *name, int left, int top, int width, int height, bool visible)
{
    auto *panel = place(new QFrame(m_client), name, left, top, width, height);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setVisible(visible);
    return panel;
}

void TForm1::buildViews()
{
    InventoryStore &s = *m_store;

    // Receipt entry view.
    Panel1 = makePanel("Panel1", 88, 0, 747, 147, true);
    DBGrid1 = nameGrid(new TDBGrid(s.DsPenerimaan_, Panel1), "DBGrid1", 1, 1, 745, 120);
    DBGrid1->setColumns({{s.TPenerimaan_KodeBarang}, {s.TPenerimaan_NamaBarang}, {s.TPenerimaan_NoFaktur},
                         {s.TPenerimaan_NamaSuplier}, {s.TPenerimaan_TglPenerimaan},
                         {s.TPenerimaan_BanyakBarangMasuk}, {s.TPenerimaan_Harga},
                         {s.TPenerimaan_TotalHarga, true}}); // filled by the line-total rule
    Button1 = makeButton(Panel1, "Button1", QStringLiteral("Save"), 177, 121);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    setTabOrder(DBGrid1, Button1);

    // Stock view.
    Panel2 = makePanel("Panel2", 0, 56, 762, 179, true);
    DBGrid2 = nameGrid(new TDBGrid(s.DataSource1, Panel2), "DBGrid2", 1, 1, 513, 177);
    DBNavigator1 = nameGrid(new TDBNavigator(s.DataSource1, Panel2), "DBNavigator1", 521, 9, 240, 25);
    Edit1 = makeEdit(Panel2, "Edit1", QStringLiteral("Pencarian"), 521, 57, 121);
    Button5 = makeButton(Panel2, "Button5", QStringLiteral("Print"), 521, 105);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    // Connected after the starting text is set: only the user's changes search.
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    DBNavigator1->placeInTabOrder(DBGrid2, Button5);
    setTabOrder(Button5, Edit1);

    // Issue entry view.
    Panel3 = makePanel("Panel3", 104, 144, 419, 155, true);
    DBGrid3 = nameGrid(new TDBGrid(s.DsPengeluaran_, Panel3), "DBGrid3", 1, 1, 417, 120);
    Button2 = makeButton(Panel3, "Button2", QStringLiteral("Save"), 337, 129);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    setTabOrder(DBGrid3, Button2);

    // Receipt history view.
    Panel4 = makePanel("Panel4", 0, 368, 755, 183, true);
    DBGrid4 = nameGrid(new TDBGrid(s.DsPenerimaan, Panel4), "DBGrid4", 1, 1, 753, 120);
    DBNavigator2 = nameGrid(new TDBNavigator(s.DsPenerimaan, Panel4), "DBNavigator2", 73, 129, 240, 25);
    Button3 = makeButton(Panel4, "Button3", QStringLiteral("Print"), 345, 129);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    Label1 = makeLabel(Panel4, "Label1", QStringLiteral("Dari"), 449, 145);
    Edit2 = makeEdit(Panel4, "Edit2", QStringLiteral("Tanggal"), 481, 137, 121);
    Label2 = makeLabel(Panel4, "Label2", QStringLiteral("Sampai"), 441, 169);
    Edit3 = makeEdit(Panel4, "Edit3", QStringLiteral("Tanggal"), 481, 161, 121);
    DBNavigator2->placeInTabOrder(DBGrid4, Button3);
    setTabOrder(Button3, Edit2);
    setTabOrder(Edit2, Edit3);

    // Issue history view.
    Panel5 = makePanel("Panel5", 104, 352, 614, 155, true);
    DBGrid5 = nameGrid(new TDBGrid(s.DsPengeluaran, Panel5), "DBGrid5", 1, 1, 433, 120);
    Label3 = makeLabel(Panel5, "Label3", QStringLiteral("Dari"), 449, 25);
    Edit4 = makeEdit(Panel5, "Edit4", QStringLiteral("Tanggal"), 489, 17, 124);
    Label4 = makeLabel(Panel5, "Label4", QStringLiteral("Sampai"), 449, 57);
    Edit5 = makeEdit(Panel5, "Edit5", QStringLiteral("Tanggal"), 489, 49, 121);
    Button4 = makeButton(Panel5, "Button4", QStringLiteral("Print"), 449, 97);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    DBNavigator3 = nameGrid(new TDBNavigator(s.DsPengeluaran, Panel5), "DBNavigator3", 41, 129, 240, 25);
    DBNavigator3->placeInTabOrder(DBGrid5, Button4);
    setTabOrder(Button4, Edit4);
    setTabOrder(Edit4, Edit5);

    // Rows to and from spreadsheets: the entry and stock grids take pastes as new rows.
    new GridClipboard(*DBGrid1, &s.TPenerimaan_);
    new GridClipboard(*DBGrid2, &s.TPersedian, s.TPersedianKodeBarang);
    new GridClipboard(*DBGrid3, &s.TPengeluaran_);
    new GridClipboard(*DBGrid4);
    new GridClipboard(*DBGrid5);

    for (QFrame *panel : {Panel1, Panel2, Panel3, Panel4, Panel5})
        fitPanelToControls(panel);

    // The report panels only carry the report designs; nothing ever shows them.
    Panel6 = makePanel("Panel6", 840, 216, 153, 225, false);
    Panel8 = makePanel("Panel8", 784, 208, 193, 73, false);
    Panel10 = makePanel("Panel10", 872, 408, 105, 73, false);
    Panel7 = makePanel("Panel7", 872, 24, 81, 161, false);
    Panel9 = makePanel("Panel9", 816, 288, 145, 105, false);

    // Banner view.
    Panel11 = makePanel("Panel11", 776, 384, 601, 297, true);
    Label5 = makeLabel(Panel11, "Label5", QStringLiteral("PT. SARVANTA"), 184, 104,
                       namedFont(QStringLiteral("Impact"), 35, true));
    Label6 = makeLabel(Panel11, "Label6", QStringLiteral("Textile Mills"), 232, 152,
                       namedFont(QStringLiteral("Impact"), 27));

    for (QFrame *panel : {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6, Panel7, Panel8, Panel9, Panel10, Panel11})
        panel->setAccessibleName(panel->objectName());
}

void TForm1::buildReports()
{
    InventoryStore &s = *m_store;
    auto rows = [](TDataSet &dataSet) { return std::make_unique<DataSetReportSource>(dataSet); };
    QPenerimaan_ = ReportDesigns::createQPenerimaan_(rows(s.TPenerimaan_));
    QPenerimaan = ReportDesigns::createQPenerimaan(rows(s.SPenerimaan));
    QPengeluaran_ = ReportDesigns::createQPengeluaran_(rows(s.TPengeluaran_));
    QPengeluaran = ReportDesigns::createQPengeluaran(rows(s.SPengeluaran));
    QPersediaan = ReportDesigns::createQPersediaan(rows(s.TPersedian));
}

void TForm1::FormCreate()
{
    for (QFrame *panel : {Panel1, Panel2, Panel3, Panel4, Panel5, Panel11})
        panel->move(panel->x(), 0);
    for (QFrame *panel : {Panel1, Panel2, Panel3, Panel4, Panel5, Panel11})
        panel->move(0, panel->y());
    hide();
    showView(Panel11);
}

void TForm1::hide()
{
    for (QFrame *panel : {Panel1, Panel2, Panel3, Panel4, Panel5, Panel11})
        panel->setVisible(false);
}

void TForm1::showView(QFrame *panel)
{
    panel->setVisible(true);
    // The client area takes exactly the size of the visible view.
    m_client->setFixedSize(panel->size());
    // The clerk types into the view's grid at once, on its table's current row.
    if (auto *grid = panel->findChild<TDBGrid *>())
        grid->setFocus(Qt::OtherFocusReason);
}

void TForm1::PenerimaanBarang1Click()
{
    hide();
    showView(Panel1);
}

void TForm1::PengeluaranBarang1Click()
{
    hide();
    showView(Panel3);
}

void TForm1::PersediaanBarang1Click()
{
    hide();
    showView(Panel2);
    Button5->setVisible(false);
}

void TForm1::Penerimaan1Click()
{
    hide();
    showView(Panel4);
}

void TForm1::Pengeluaran1Click()
{
    hide();
    showView(Panel5);
}

void TForm1::Persediaan1Click()
{
    hide();
    showView(Panel2);
    Button5->setVisible(true);
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::showEntryListing(QPushButton *save, TDBGrid *grid, ReportDesign &listing)
{
    HeldBack held(save, grid);
    previewAndWait(listing);
}

void TForm1::Button1Click()
{
    BusyCursor busy;
    postReceipts(*m_store, [&] {
        busy.pause();
        showEntryListing(Button1, DBGrid1, *QPenerimaan_);
        busy.resume(); // the clear-down
    });
}

void TForm1::Button2Click()
{
    BusyCursor busy;
    postIssues(*m_store, [&] {
        busy.pause();
        showEntryListing(Button2, DBGrid3, *QPengeluaran_);
        busy.resume();
    });
}

void TForm1::Button3Click()
{
    selectReceiptRange(*m_store, Edit2->text(), Edit3->text());
    previewAndWait(*QPenerimaan);
}

void TForm1::Button4Click()
{
    selectIssueRange(*m_store, Edit4->text(), Edit5->text());
    previewAndWait(*QPengeluaran);
}

void TForm1::Button5Click()
{
    previewAndWait(*QPersediaan);
}

void TForm1::Edit1Change()
{
    m_store->TPersedian.findNearest(Edit1->text());
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab is how the keyboard leaves a grid, which keeps Tab for its cells. The other
    // controls pass it up unused, so here it goes on through the tab order as Tab does: the one
    // key walks the whole view.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (tab && mods == Qt::ControlModifier) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A row still pending is finished (posted if changed). The event stays refused until every
    // table has finished, so a failing post keeps the window open and the row with it.
    event->ignore();
    InventoryStore &s = *m_store;
    for (TDataSet *table : std::initializer_list<TDataSet *>{&s.TPersedian, &s.TPenerimaan, &s.TPengeluaran,
                                                              &s.TPenerimaan_, &s.TPengeluaran_}) {
        if (table->active())
            table->finishPending();
    }
    event->accept();
    emit closed();
}
