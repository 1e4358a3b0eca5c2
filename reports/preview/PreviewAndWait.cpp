// The window is deleted here, never during the run: the run's sink writes into it while the
// user may be closing it, so it must outlive the run whatever happens.
#include "PreviewAndWait.h"

#include "ReportDesign.h"
#include "ReportPreviewWindow.h"
#include "ReportRun.h"

#include <QCoreApplication>
#include <QEventLoop>

void previewAndWait(ReportDesign &design)
{
    QCoreApplication::processEvents();
    if (design.isBusy())
        return;

    auto *window = new ReportPreviewWindow(&design);
    window->showMaximized();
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
            delete window;
        else
            window->setAttribute(Qt::WA_DeleteOnClose);
        throw;
    }
    window->setActiveRun(nullptr);
    if (run.wasCancelled() || window->isClosed()) {
        delete window;
        return;
    }
    window->setRunFinished();

    QEventLoop loop;
    QObject::connect(window, &ReportPreviewWindow::closed, &loop, &QEventLoop::quit);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
    if (window->isClosed())
        delete window;
    else
        window->setAttribute(Qt::WA_DeleteOnClose); // the application is ending; it goes with it
}
