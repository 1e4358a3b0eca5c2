// Commands are actions on a tool bar, so the buttons and the keys (Ctrl+-, Ctrl++, Ctrl+0 zoom;
// PgUp, PgDn, Home, End; Ctrl+Shift+P printer setup, Ctrl+P print, Ctrl+S save, Ctrl+O load,
// Ctrl+E export PDF; Esc) share one handler each. Failures of the file commands are told in a message box here: they
// arise inside the window's own event handling, where nothing else would show them.
#include "ReportPreviewWindow.h"

#include "PageFile.h"
#include "PageSetup.h"
#include "PrinterSetupDialog.h"
#include "PrintService.h"
#include "ReportDesign.h"
#include "ReportError.h"
#include "ReportOutput.h"
#include "ReportPrinting.h"
#include "ReportRun.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

namespace {
// The two filters tie each file command to one extension; Save and Load share the first, so what
// one writes the other lists.
const QString kPageFilter = QStringLiteral("Report pages (*.pages)");
const QString kPdfFilter = QStringLiteral("PDF files (*.pdf)");
// Runs one of the window's dialogs to its end and gives the keys back to the window, which
// without a window manager nothing else does (they would go to the screen's root).
template <typename Dialog>
auto keysBackAfter(QWidget *window, Dialog dialog)
{
    // The answer is held in a local because the window can only be activated once the dialog has
    // ended, and the caller still needs the result. An exception from the dialog skips the
    // activation.
    const auto answer = dialog();
    window->activateWindow();
    return answer;
}
// The name of a file to write, asked for in a save dialog; a name typed without an extension
// takes `suffix`, so that pages saved as "stok" are found again under Load's filter.
QString askPathToWrite(QWidget *window, const QString &caption, const QString &filter, const QString &suffix)
{
    // Returns an empty string when the dialog is cancelled, which callers must test before
    // writing. With suffix "pdf", "march" becomes "march.pdf", while a name that already has an
    // extension keeps it.
    QFileDialog dialog(window, caption, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    const bool chosen = keysBackAfter(window, [&dialog] { return dialog.exec(); }) == QDialog::Accepted;
    return chosen ? dialog.selectedFiles().value(0) : QString();
}
QList<ReportPreviewWindow *> &openWindows()
{
    // Made on first use and shared by all preview windows: the constructor appends, the destructor
    // removes. The list doesn't own the windows; it only lets closeAll() reach them.
    static QList<ReportPreviewWindow *> windows;
    return windows;
}
} // namespace

// `design` may be null: the weak pointer is then empty, design() gives null, and the window works
// only on pages it holds. The widgets are made without a parent here and get one when they are put
// into the scroll area, the central place or the status bar.
ReportPreviewWindow::ReportPreviewWindow(ReportDesign *design, QWidget *parent)
    : QMainWindow(parent), m_design(design), m_designAlive(design ? design->lifetime() : std::weak_ptr<const void>()),
      m_view(new ReportPageView), m_scroll(new QScrollArea), m_progressLabel(new QLabel), m_pageLabel(new QLabel)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setObjectName(QStringLiteral("PrintPreview"));
    if (design) {
        m_title = design->printedTitle();
        // Paired with setPreviewed(false) in releaseDesign(), which closing, loading a file and
        // the destructor all go through.
        design->setPreviewed(true);
        m_sheetSize = PageSetup::sheetSize(design->printerSettings.orientation);
    }
    openWindows().append(this);

    // The tool bar has to exist before the first addCommand(), which looks it up among the
    // window's children and uses it without a null check.
    auto *bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("PreviewCommands"));
    bar->setMovable(false);
    // The usual zoom keys: out to the whole page, in to the page's width, 0 for its real size;
    // Ctrl+= as well, the "+" key pressed without the Shift it needs on most layouts.
    addCommand(QStringLiteral("Zoom to fit"), QStringLiteral("ZoomFit"), QKeySequence::ZoomOut,
               [this] { zoomToFit(); });
    addCommand(QStringLiteral("Zoom 100 %"), QStringLiteral("Zoom100"), QKeySequence(Qt::CTRL | Qt::Key_0),
               [this] { zoomToActualSize(); });
    addCommand(QStringLiteral("Zoom to width"), QStringLiteral("ZoomWidth"),
               QKeySequence::keyBindings(QKeySequence::ZoomIn) << QKeySequence(Qt::CTRL | Qt::Key_Equal),
               [this] { zoomToWidth(); });
    bar->addSeparator();
    m_paging << addCommand(QStringLiteral("First page"), QStringLiteral("FirstPage"), Qt::Key_Home,
                           [this] { firstPage(); });
    m_paging << addCommand(QStringLiteral("Prior page"), QStringLiteral("PriorPage"), Qt::Key_PageUp,
                           [this] { priorPage(); });
    m_paging << addCommand(QStringLiteral("Next page"), QStringLiteral("NextPage"), Qt::Key_PageDown,
                           [this] { nextPage(); });
    m_paging << addCommand(QStringLiteral("Last page"), QStringLiteral("LastPage"), Qt::Key_End,
                           [this] { lastPage(); });
    bar->addSeparator();
    m_setup = addCommand(QStringLiteral("Printer setup"), QStringLiteral("PrinterSetup"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { printerSetup(); });
    m_print = addCommand(QStringLiteral("Print"), QStringLiteral("Print"), QKeySequence::Print, [this] { print(); });
    bar->addSeparator();
    addCommand(QStringLiteral("Save"), QStringLiteral("Save"), QKeySequence::Save, [this] {
        const QString path = askPathToWrite(this, QStringLiteral("Save"), kPageFilter, QStringLiteral("pages"));
        if (!path.isEmpty())
            savePages(path);
    });
    addCommand(QStringLiteral("Load"), QStringLiteral("Load"), QKeySequence::Open, [this] {
        const QString path = keysBackAfter(
            this, [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("Load"), {}, kPageFilter); });
        if (!path.isEmpty())
            loadPages(path);
    });
    addCommand(QStringLiteral("Export PDF"), QStringLiteral("ExportPdf"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        const QString path = askPathToWrite(this, QStringLiteral("Export PDF"), kPdfFilter, QStringLiteral("pdf"));
        if (!path.isEmpty())
            exportPdf(path);
    });
    bar->addSeparator();
    addCommand(QStringLiteral("Close"), QStringLiteral("Close"), Qt::Key_Escape, [this] { close(); });
    // Tab reaches every command too, which Space presses.
    for (QAction *action : bar->actions()) {
        // Runs after the last command is added, since it only sees actions already on the bar.
        // Separators have widgets too and are passed over. TabFocus lets Tab reach a button while
        // a mouse click leaves the keys where they were, normally on the pages.
        if (QWidget *button = bar->widgetForAction(action); button && !action->isSeparator()) {
            button->setAccessibleName(action->text());
            button->setFocusPolicy(Qt::TabFocus);
        }
    }

    m_scroll->setObjectName(QStringLiteral("PreviewPages"));
    m_scroll->setAccessibleName(QStringLiteral("Pages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    // The view sizes itself to the zoomed sheet in setZoom(); a resizable widget would be
    // stretched to the viewport instead.
    m_scroll->setWidgetResizable(false);
    setCentralWidget(m_scroll);
    m_scroll->setFocus(); // the arrows scroll the page; Tab goes on to the tool bar
    m_progressLabel->setAccessibleName(QStringLiteral("Progress"));
    m_pageLabel->setAccessibleName(QStringLiteral("Page number"));
    statusBar()->addWidget(m_progressLabel);
    statusBar()->addWidget(m_pageLabel);
    updateCommands();
}

ReportPreviewWindow::~ReportPreviewWindow()
{
    // A window deleted without being closed still leaves the list and frees its design here. The
    // labels that releaseDesign() updates are alive at this point, as child widgets go later, in
    // the base class's destructor.
    openWindows().removeOne(this);
    releaseDesign();
}

QAction *ReportPreviewWindow::addCommand(const QString &text, const QString &name, const QKeySequence &key,
                                         const std::function<void()> &command)
{
    return addCommand(text, name, QList<QKeySequence>{key}, command);
}

QAction *ReportPreviewWindow::addCommand(const QString &text, const QString &name, QKeySequence::StandardKey key,
                                         const std::function<void()> &command)
{
    // A standard key can have several bindings on a platform, or none; with none the action simply
    // gets no shortcut and no key in its tip.
    return addCommand(text, name, QKeySequence::keyBindings(key), command);
}

// The other two overloads end here. Empty sequences are dropped, so the tip names the first usable
// key.
QAction *ReportPreviewWindow::addCommand(const QString &text, const QString &name, const QList<QKeySequence> &keys,
                                         const std::function<void()> &command)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    QList<QKeySequence> shortcuts;
    for (const QKeySequence &key : keys) {
        if (!key.isEmpty())
            shortcuts << key;
    }
    if (!shortcuts.isEmpty()) {
        action->setShortcuts(shortcuts);
        // The shortcut works wherever the focus is inside this window, so Page Down turns the page
        // even while a tool bar button has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // The button's tip names the command's key.
        action->setToolTip(QStringLiteral("%1 (%2)").arg(text, shortcuts.first().toString(QKeySequence::NativeText)));
    }
    // A failing command reaches the application's one failure box through its event delivery.
    connect(action, &QAction::triggered, this, command);
    findChild<QToolBar *>()->addAction(action);
    return action;
}

// May be called repeatedly: closing calls it and the destructor calls it again. Clearing m_design
// makes the second call harmless; otherwise it would take away the mark of a newer preview of the
// same design. When the design has already been destroyed, design() is null and only the window's
// own state changes.
void ReportPreviewWindow::releaseDesign()
{
    if (design())
        design()->setPreviewed(false);
    m_design = nullptr;
    updateCommands();
}

// m_current is -1 only until a page is shown, so later pages raise the count without moving the
// reader or changing the chosen zoom.
void ReportPreviewWindow::addPage(ReportPage &&page)
{
    m_pages.append(page);
    if (m_current < 0) {
        // The first page picks the zoom: across the window's width.
        showPage(0);
        // Must follow showPage(), which hands the view the sheet size that setZoom() divides by.
        // Zoomed first, a landscape sheet would be fitted by the view's initial width of 2100.
        applyZoom(ReportPageView::ZoomMode::Width);
    }
    updateCommands();
}

void ReportPreviewWindow::setProgress(int percent)
{
    m_progress = percent;
    updateCommands();
}

// Borrowed, not owned: previewAndWait() keeps the run on its stack and sets null here before the
// run goes out of scope.
void ReportPreviewWindow::setActiveRun(ReportRun *run) { m_run = run; }

void ReportPreviewWindow::setRunFinished()
{
    // Opens printing and printer setup, which stay disabled while a design's pages are still being
    // made.
    m_runFinished = true;
    m_progress = 100;
    updateCommands();
}

ReportPageView::ZoomMode ReportPreviewWindow::zoomMode() const { return m_view->zoomMode(); }
double ReportPreviewWindow::zoom() const { return m_view->zoom(); }
QString ReportPreviewWindow::progressText() const { return QStringLiteral("%1 %").arg(m_progress); }
QString ReportPreviewWindow::pageText() const
{
    // m_current counts from 0: index 2 of 12 pages reads "Page 3 of 12". Without pages, -1 + 1
    // gives "Page 0 of 0".
    return QStringLiteral("Page %1 of %2").arg(m_current + 1).arg(pageCount());
}

void ReportPreviewWindow::applyZoom(ReportPageView::ZoomMode mode)
{
    m_view->setZoom(mode, m_scroll->viewport()->size());
}

void ReportPreviewWindow::zoomToFit() { applyZoom(ReportPageView::ZoomMode::Fit); }
void ReportPreviewWindow::zoomToActualSize() { applyZoom(ReportPageView::ZoomMode::Actual); }
void ReportPreviewWindow::zoomToWidth() { applyZoom(ReportPageView::ZoomMode::Width); }
void ReportPreviewWindow::firstPage() { showPage(0); }
void ReportPreviewWindow::priorPage() { showPage(m_current - 1); }
void ReportPreviewWindow::nextPage() { showPage(m_current + 1); }
void ReportPreviewWindow::lastPage() { showPage(pageCount() - 1); }

// Any index is accepted. With 5 pages, Next on the last asks for 5 and gets 4; Prior on the first
// asks for -1 and gets 0. The empty case must return first, because std::clamp needs its lower
// bound not to exceed its upper one, and here that would be -1.
void ReportPreviewWindow::showPage(int index)
{
    if (pageCount() == 0)
        return;
    m_current = std::clamp(index, 0, pageCount() - 1);
    // Unpacked into a member because the view keeps the pointer and reads it at each later
    // repaint; a local page would be gone by then.
    m_shown = m_pages.page(m_current);
    m_view->setPage(&m_shown, m_sheetSize);
    updateCommands();
}

void ReportPreviewWindow::updateCommands()
{
    m_progressLabel->setText(progressText());
    m_pageLabel->setText(pageText());
    // With a design, Print waits for the run to finish, as it makes a new run of that design.
    // Without one it needs only pages to send. Setup edits the design's own settings, so it is off
    // once the design is released or gone.
    const bool pagesFromRun = design() != nullptr;
    if (m_setup)
        m_setup->setEnabled(pagesFromRun && m_runFinished && !m_printing);
    if (m_print)
        m_print->setEnabled((!pagesFromRun || m_runFinished) && !m_printing && pageCount() > 0);
}

// Writes the pages held at this moment; during a run that is only those made so far.
void ReportPreviewWindow::savePages(const QString &path) const { PageFile::save(document(), path); }

void ReportPreviewWindow::loadPages(const QString &path)
{
    ReportDocument loaded = PageFile::load(path); // nothing changes when the file is refused
    if (m_run)
        m_run->cancel();
    // The pages shown no longer come from the design, so from here on Print sends the loaded ones
    // as they are.
    releaseDesign();
    m_sheetSize = loaded.sheetSize;
    // Drops the folder and the last extension only: "sales.north.pages" gives the title
    // "sales.north".
    m_title = QFileInfo(path).completeBaseName();
    m_pages.assign(loaded);
    m_current = -1;
    // A file without pages makes showPage() return at once; the view would then go on painting the
    // old page still in m_shown.
    m_view->setPage(nullptr, m_sheetSize);
    showPage(0);
    // Keeps the reader's zoom mode but works it out again, as the loaded sheet may have another
    // size.
    applyZoom(m_view->zoomMode());
}

void ReportPreviewWindow::exportPdf(const QString &path) const { writePagesPdf(document(), path); }

// Both checks come before m_printing is set, so their errors leave the commands usable. The flag
// stops a second job: the progress window is not modal, so Print could be triggered again while
// events are handled.
void ReportPreviewWindow::print()
{
    if (m_printing)
        return;
    if (!printServiceReachable())
        throw ReportError(QStringLiteral("The print service cannot be reached"));
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw ReportError(QStringLiteral("No printer is installed"));
    QPrinter printer(QPrinter::HighResolution);
    // Counts for pages printed without a design; printReport() puts the design's title in its
    // place.
    printer.setDocName(m_title);
    m_printing = true;
    updateCommands();
    // Clears the flag on every way out, including an exception from printing, which would
    // otherwise leave Print disabled.
    struct Done {
        ReportPreviewWindow *w;
        ~Done() { w->m_printing = false; w->updateCommands(); }
    } done{this};
    if (!design()) {
        printPages(document(), printer);
        return;
    }
    QProgressDialog progress(QStringLiteral("Printing"), QStringLiteral("Cancel"), 0, 100, this,
                             Qt::Dialog | Qt::WindowStaysOnTopHint);
    progress.setWindowModality(Qt::NonModal);
    progress.setMinimumDuration(0);
    // The window stays up at 100 percent, since the sender still has to finish after the run; it
    // goes when print() returns.
    progress.setAutoClose(false);
    progress.show();
    printReport(
        *design(), printer,
        [&progress](ReportRun &run) {
            // `run` is a local of printReport(), so the dialog must not handle events after that
            // call returns.
            connect(&progress, &QProgressDialog::canceled, &progress, [&run] { run.cancel(); });
        },
        [&progress](int percent) { progress.setValue(percent); });
}

void ReportPreviewWindow::printerSetup()
{
    if (!design())
        return;
    PrinterSetupDialog dialog(design()->printerSettings, pageCount(), this);
    // The dialog handles events while open, so the design may be released or destroyed meanwhile.
    // It is looked up again after the dialog ends, before its settings are written.
    if (keysBackAfter(this, [&dialog] { return dialog.exec(); }) != QDialog::Accepted || !design())
        return;
    // A chosen orientation turns the design's later previews; the one open stays as it is.
    design()->printerSettings = dialog.settings();
}

void ReportPreviewWindow::closeAll()
{
    // Loops over a copy because a window's destructor removes it from the shared list, which would
    // upset iteration over the list itself.
    for (ReportPreviewWindow *w : QList<ReportPreviewWindow *>(openWindows()))
        w->close();
}

void ReportPreviewWindow::closeEvent(QCloseEvent *event)
{
    // This only asks the run to stop. The run may still be on the stack and write to this window,
    // so deletion is left to previewAndWait().
    if (m_run)
        m_run->cancel();
    // Set before closed() is emitted: previewAndWait() reads isClosed() after its run or its
    // waiting loop ends, to decide whether to delete the window.
    m_closed = true;
    releaseDesign();
    event->accept();
    emit closed();
}

void ReportPreviewWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Fit and Width depend on the viewport, so the current mode is worked out again for the new
    // size.
    applyZoom(m_view->zoomMode());
}
