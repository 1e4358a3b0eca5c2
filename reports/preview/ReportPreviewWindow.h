// The preview window of one design: shows the pages as a run makes them, moves between them,
// zooms, prints (by a new run of the design), saves and loads page files and exports PDF.
#pragma once

#include <memory>

#include "PackedPages.h"
#include "ReportPage.h"
#include "ReportPageView.h"

#include <QKeySequence>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QScrollArea;
class ReportDesign;
class ReportRun;

class ReportPreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    // Marks `design` previewed until the window closes or lets go of it.
    explicit ReportPreviewWindow(ReportDesign *design, QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    // Fed by the screen run.
    void addPage(ReportPage &&page);
    void setProgress(int percent);
    void setActiveRun(ReportRun *run); // closing the window cancels it
    void setRunFinished();
    // After a failed run: the design is ready again and the window keeps only its pages,
    // which it prints as they are.
    void releaseDesign();

    bool isClosed() const { return m_closed; }
    int pageCount() const { return m_pages.size(); }
    int currentPage() const { return m_current; } // from 0, -1 without pages
    // Every page unpacked, as a page file holds them.
    ReportDocument document() const { return m_pages.document(m_sheetSize); }
    // Heap bytes the pages take, for the benchmark's memory figures.
    std::size_t pageBytes() const { return m_pages.heapBytes() + m_shown.heapBytes(); }
    ReportPageView::ZoomMode zoomMode() const;
    double zoom() const;
    QString progressText() const;
    QString pageText() const;

    // Commands; the file ones throw ReportError.
    void zoomToFit();
    void zoomToActualSize();
    void zoomToWidth();
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void showPage(int index);
    void savePages(const QString &path) const;
    void loadPages(const QString &path);
    void exportPdf(const QString &path) const;
    void print();
    void printerSetup();

    // Closes every open preview window, for the main window's close.
    static void closeAll();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addCommand(const QString &text, const QString &name, const QKeySequence &key,
                        const std::function<void()> &command);
    QAction *addCommand(const QString &text, const QString &name, QKeySequence::StandardKey key,
                        const std::function<void()> &command);
    QAction *addCommand(const QString &text, const QString &name, const QList<QKeySequence> &keys,
                        const std::function<void()> &command);
    void applyZoom(ReportPageView::ZoomMode mode);
    void updateCommands();
    // The design of the run, while it lives: its owner may go before this window does.
    ReportDesign *design() const { return m_designAlive.expired() ? nullptr : m_design; }

    ReportDesign *m_design;
    std::weak_ptr<const void> m_designAlive;
    ReportRun *m_run = nullptr;
    QSizeF m_sheetSize = ReportDocument().sheetSize;
    PackedPages m_pages;
    ReportPage m_shown; // the current page, unpacked for the view
    bool m_runFinished = false;
    bool m_closed = false;
    bool m_printing = false;
    QString m_title; // of print jobs: the report's name, or the page file's
    int m_current = -1;
    int m_progress = 0;
    ReportPageView *m_view;
    QScrollArea *m_scroll;
    QLabel *m_progressLabel;
    QLabel *m_pageLabel;
    QAction *m_print = nullptr;
    QAction *m_setup = nullptr;
    QList<QAction *> m_paging;
};
