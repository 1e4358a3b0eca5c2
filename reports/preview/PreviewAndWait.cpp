// The window is deleted here, never during the run: the run's sink writes into it while the
// user may be closing it, so it must outlive the run whatever happens.
#include "PreviewAndWait.h"

#include "ReportDesign.h"
#include "ReportPreviewWindow.h"
#include "ReportRun.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A long report's pages are many small blocks amid the heap; glibc keeps freed ones for the
// process unless asked to give them back, so a closed preview would go on holding its size.
// Without a window manager nothing gives the keyboard back to the window the preview was
// opened from (the keys would go to the screen's root): that is asked for here too.
void deleteClosed(ReportPreviewWindow *window, const QPointer<QWidget> &opener)
{
    delete window;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    if (opener && opener->isVisible())
        opener->activateWindow();
}

} // namespace

void previewAndWait(ReportDesign &design)
{
    QCoreApplication::processEvents();
    if (design.isBusy())
        return;

    const QPointer<QWidget> opener = QApplication::activeWindow();
    auto *window = new ReportPreviewWindow(&design);
    // Maximising is a window manager's work; without one the window takes the screen itself,
    // so its whole tool bar shows.
    window->setGeometry(window->screen()->availableGeometry());
    window->showMaximized();
    window->activateWindow(); // the keys go to the pages, with or without a window manager
    ReportRun run(
        design, [window](ReportPage &&page) { window->addPage(std::move(page)); },
        [window](int percent) { window->setProgress(percent); });
    window->setActiveRun(&run);
    try {
        run.execute();
    } catch (...) {
        window->setActiveRun(nullptr);
        window->releaseDesign();
        if (window->isClosed())
            deleteClosed(window, opener);
        else
            window->setAttribute(Qt::WA_DeleteOnClose);
        throw;
    }
    window->setActiveRun(nullptr);
    if (run.wasCancelled() || window->isClosed()) {
        deleteClosed(window, opener);
        return;
    }
    window->setRunFinished();

    QEventLoop loop;
    QObject::connect(window, &ReportPreviewWindow::closed, &loop, &QEventLoop::quit);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
    if (window->isClosed())
        deleteClosed(window, opener);
    else
        window->setAttribute(Qt::WA_DeleteOnClose); // the application is ending; it goes with it
}
