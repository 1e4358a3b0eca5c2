// The main window: the menu, the banner view and the five working views, each a panel of which
// one is visible at a time. It owns every table, query, statement and binding object (through
// the store) for its whole life; making it opens the five tables.
#pragma once

#include "StoreLocation.h"

#include <QMainWindow>
#include <memory>

class InventoryStore;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class ReportDesign;
class TDBGrid;
class TDBNavigator;
class WaitLine;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Opens the tables of the working directory; throws StoreError when one cannot be opened.
    explicit TForm1(QWidget *parent = nullptr); // on the table files of the working directory
    explicit TForm1(const StoreLocation &location, QWidget *parent = nullptr);
    ~TForm1() override;

    InventoryStore &store() const { return *m_store; }

    void FormCreate();
    // Hides the six views (the given name of this method; QWidget::hide stays reachable as such).
    void hide();
    void PenerimaanBarang1Click();
    void PengeluaranBarang1Click();
    void PersediaanBarang1Click();
    void Penerimaan1Click();
    void Pengeluaran1Click();
    void Persediaan1Click();
    void Exit1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Edit1Change();

    QMenuBar *MainMenu1;
    QMenu *Entrty1;
    QAction *PenerimaanBarang1;
    QAction *PengeluaranBarang1;
    QAction *PersediaanBarang1;
    QMenu *Laporan1;
    QAction *Penerimaan1;
    QAction *Pengeluaran1;
    QAction *Persediaan1;
    QAction *Exit1;

    QFrame *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6, *Panel7, *Panel8, *Panel9, *Panel10, *Panel11;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    TDBGrid *DBGrid1, *DBGrid2, *DBGrid3, *DBGrid4, *DBGrid5;
    TDBNavigator *DBNavigator1, *DBNavigator2, *DBNavigator3;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;

    // The report designs, each carried by its report panel (Panel6 to Panel10), never shown.
    std::unique_ptr<ReportDesign> QPenerimaan_, QPenerimaan, QPengeluaran_, QPengeluaran, QPersediaan;

signals:
    // The window has closed: the program ends, and so does any wait for a preview.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMenu();
    void buildViews();
    QFrame *makePanel(const char *name, int left, int top, int width, int height, bool visible);
    void showView(QFrame *panel);
    // Shows an entry listing; while it is in preview the view's Save is held back and its grid
    // takes no typing, so the same rows cannot be posted twice.
    void showEntryListing(QPushButton *save, TDBGrid *grid, ReportDesign &listing);
    void buildReports();

    std::unique_ptr<InventoryStore> m_store;
    QWidget *m_client;
    std::unique_ptr<WaitLine> m_waitLine;
};
