// Preview-and-wait and the preview window on the offscreen platform: refusals, returning on
// close, closing during the run, failures passed on, nesting, the end of the application, and
// the window's zoom and paging commands.
#include "FakeSource.h"
#include "PageFile.h"
#include "PreviewAndWait.h"
#include "PrinterSetupDialog.h"
#include "ReportDesigns.h"
#include "ReportError.h"
#include "ReportPreviewWindow.h"
#include "SampleRows.h"
#include "UnderWine.h"
#ifdef Q_OS_WIN
#include "StoppedSpooler.h"
#endif

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSemaphore>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace {

QList<ReportPreviewWindow *> openPreviews()
{
    QList<ReportPreviewWindow *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ReportPreviewWindow *>(w); p && p->isVisible())
            found << p;
    return found;
}

bool allPagesMade(ReportPreviewWindow *w) { return w->findChild<QAction *>(QStringLiteral("Print"))->isEnabled(); }

// Runs `act` on a preview window that is not open yet once it has made every page; polls,
// since the wait that shows it runs inside preview-and-wait.
void whenPreviewReady(const std::function<void(ReportPreviewWindow *)> &act)
{
    auto *timer = new QTimer;
    const QList<ReportPreviewWindow *> before = openPreviews();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, before] {
        for (ReportPreviewWindow *w : openPreviews()) {
            if (before.contains(w) || !allPagesMade(w))
                continue;
            timer->stop();
            timer->deleteLater();
            const QPointer<ReportPreviewWindow> window = w;
            act(w);
            // A check that failed in `act` returned from it early: the preview is closed for it,
            // or the wait for it would never end.
            if (QTest::currentTestFailed() && window)
                window->close();
            return;
        }
    });
    timer->start(5);
}

std::unique_ptr<ReportDesign> stockDesign(FakeSource *source)
{
    return ReportDesigns::createQPersediaan(std::unique_ptr<ReportSource>(source));
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void returnsWhenClosed();
    void refusedWhileRunningOrPreviewed();
    void closingDuringRunReturnsAtOnce();
    void failurePassedOnAndDesignReadyAgain();
    void nestedPreviewsReturnInOrder();
    void applicationEndingEndsTheWait();
    void zoomCommands();
    void printerSetupTurnsLaterPreviews();
    void previewByKeyboard();
    void printerSetupByKeyboard_data();
    void printerSetupByKeyboard();
    void printWithoutPrinterSaysSo_data();
    void printWithoutPrinterSaysSo();
    void pagingCommandsAndKeys();
    void everyButtonHasAnAccessibleName();
    void loadReplacesPagesAndRefusesDamagedFiles();
};

void TestReportPreview::cleanup()
{
    ReportPreviewWindow::closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestReportPreview::returnsWhenClosed()
{
    auto design = stockDesign(new FakeSource(SampleRows::stock(45)));
    int pagesShown = 0;
    QString caption;
    whenPreviewReady([&](ReportPreviewWindow *w) {
        pagesShown = w->pageCount();
        caption = w->windowTitle();
        QVERIFY(design->isPreviewed());
        w->close();
    });
    previewAndWait(*design);
    QCOMPARE(pagesShown, 2);
    QCOMPARE(caption, QStringLiteral("Print Preview"));
    QVERIFY(!design->isBusy());
    QVERIFY(openPreviews().isEmpty());
}

void TestReportPreview::refusedWhileRunningOrPreviewed()
{
    auto source = new FakeSource(SampleRows::stock(5));
    auto design = stockDesign(source);
    int windowsDuringRun = -1, windowsWhilePreviewed = -1;
    source->onMove = [&](int row) {
        if (row == 2) {
            previewAndWait(*design); // in a run: returns at once
            windowsDuringRun = int(openPreviews().size());
        }
    };
    whenPreviewReady([&](ReportPreviewWindow *w) {
        previewAndWait(*design); // previewed: returns at once
        windowsWhilePreviewed = int(openPreviews().size());
        w->close();
    });
    previewAndWait(*design);
    QCOMPARE(windowsDuringRun, 1);
    QCOMPARE(windowsWhilePreviewed, 1);
}

void TestReportPreview::closingDuringRunReturnsAtOnce()
{
    auto source = new FakeSource(SampleRows::stock(1000));
    auto design = stockDesign(source);
    source->onMove = [&](int row) {
        if (row == 50)
            openPreviews().value(0)->close();
    };
    previewAndWait(*design);
    QCOMPARE(source->current, 50); // the run stopped before the next row
    QVERIFY(openPreviews().isEmpty());
    QVERIFY(!design->isBusy());
}

void TestReportPreview::failurePassedOnAndDesignReadyAgain()
{
    auto source = new FakeSource(SampleRows::stock(60));
    source->failOnNextFrom = 45;
    auto design = stockDesign(source);
    QVERIFY_THROWS_EXCEPTION(SourceFailure, previewAndWait(*design));
    QVERIFY(!design->isBusy());
    // The pages made so far stay on the screen.
    QCOMPARE(openPreviews().size(), 1);
    QCOMPARE(openPreviews().value(0)->pageCount(), 2);

    source->failOnNextFrom = -1;
    whenPreviewReady([](ReportPreviewWindow *w) { w->close(); });
    previewAndWait(*design);
    QVERIFY(!design->isBusy());
}

void TestReportPreview::nestedPreviewsReturnInOrder()
{
    auto first = stockDesign(new FakeSource(SampleRows::stock(3)));
    auto second = ReportDesigns::createQPengeluaran(std::make_unique<FakeSource>(SampleRows::issues()));
    QStringList returns;
    whenPreviewReady([&](ReportPreviewWindow *firstWindow) {
        whenPreviewReady(
            [&, firstWindow](ReportPreviewWindow *secondWindow) {
                firstWindow->close(); // the first caller must still wait for the second preview
                QTimer::singleShot(20, secondWindow, &QWidget::close);
            });
        previewAndWait(*second);
        returns << QStringLiteral("second");
    });
    previewAndWait(*first);
    returns << QStringLiteral("first");
    QCOMPARE(returns, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    QVERIFY(!first->isBusy() && !second->isBusy());
}

void TestReportPreview::applicationEndingEndsTheWait()
{
    auto design = stockDesign(new FakeSource(SampleRows::stock(3)));
    whenPreviewReady([](ReportPreviewWindow *) { QMetaObject::invokeMethod(qApp, "aboutToQuit"); });
    previewAndWait(*design);
    QCOMPARE(openPreviews().size(), 1); // the caller goes on; the window goes with the application
}

// The set-up offers printer, copies, orientation and a page range and confirms with "OK"; what
// it confirms stays with the design, and a landscape turns the design's next preview.
void TestReportPreview::printerSetupTurnsLaterPreviews()
{
    auto design = stockDesign(new FakeSource(SampleRows::stock(45)));
    QStringList buttons;
    const auto setUp = [&](bool confirm) {
        QTimer::singleShot(0, [&, confirm] {
            auto *dialog = qobject_cast<PrinterSetupDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            buttons.clear();
            for (const QPushButton *b : dialog->findChildren<QPushButton *>())
                buttons << b->text();
            for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
                if (r->text() == QLatin1String("Landscape") || r->text() == QLatin1String("Pages"))
                    r->setChecked(true);
            dialog->findChild<QSpinBox *>(QStringLiteral("Copies"))->setValue(3);
            dialog->findChild<QSpinBox *>(QStringLiteral("FromPage"))->setValue(2);
            dialog->findChild<QSpinBox *>(QStringLiteral("ToPage"))->setValue(2);
            confirm ? dialog->accept() : dialog->reject();
        });
    };
    whenPreviewReady([&](ReportPreviewWindow *w) {
        setUp(false);
        w->printerSetup();
        QCOMPARE(design->printerSettings.orientation, QPageLayout::Portrait); // cancelled: nothing changes
        setUp(true);
        w->printerSetup();
        w->close();
    });
    previewAndWait(*design);
    QCOMPARE(buttons, QStringList({"OK", "Cancel"}));
    QCOMPARE(design->printerSettings.orientation, QPageLayout::Landscape);
    QCOMPARE(design->printerSettings.copies, 3);
    QCOMPARE(design->printerSettings.firstPage, 2);
    QCOMPARE(design->printerSettings.lastPage, 2);

    QSizeF sheet;
    whenPreviewReady([&](ReportPreviewWindow *w) {
        sheet = w->document().sheetSize;
        w->close();
    });
    previewAndWait(*design);
    QCOMPARE(sheet, QSizeF(2970, 2100));
}

// A print service that takes each connection and drops it at once: reachable, and with no
// printer to list.
class PrinterlessService : public QThread {
public:
    explicit PrinterlessService(const QString &path) : m_path(path) {}
    ~PrinterlessService() override { quit(); wait(); }
    void startListening()
    {
        start();
        m_listening.acquire();
    }

protected:
    void run() override
    {
        QLocalServer server;
        QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
            while (QLocalSocket *socket = server.nextPendingConnection())
                socket->abort();
        });
        server.listen(m_path);
        m_listening.release();
        exec();
    }

private:
    QString m_path;
    QSemaphore m_listening;
};

// The zoom commands and printer set-up have keys, which their buttons' tips name; the pages
// have the keys first, and Tab walks every enabled button of the tool bar, Shift+Tab back.
void TestReportPreview::previewByKeyboard()
{
    auto design = stockDesign(new FakeSource(SampleRows::stock(45)));
    QStringList reached, back;
    QString first; // what has the keys when the window opens
    QMap<QString, QString> tips;
    bool setupOpened = false;
    whenPreviewReady([&](ReportPreviewWindow *w) {
        w->resize(1600, 800); // every button on the bar, none in its overflow menu
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w->zoomMode(), ReportPageView::ZoomMode::Fit);
        QTest::keyClick(w, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w->zoomMode(), ReportPageView::ZoomMode::Actual);
        QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w->zoomMode(), ReportPageView::ZoomMode::Width);
        QTest::keyClick(w, Qt::Key_0, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Equal, Qt::ControlModifier); // the "+" key without its Shift
        QCOMPARE(w->zoomMode(), ReportPageView::ZoomMode::Width);
        for (const char *name : {"ZoomFit", "Zoom100", "ZoomWidth", "PrinterSetup"})
            tips[QLatin1String(name)] = w->findChild<QAction *>(QLatin1String(name))->toolTip();
        first = QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : QString();
        for (int i = 0; i < 20 && (reached.isEmpty() || reached.last() != QLatin1String("Pages")); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->accessibleName();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        back << QApplication::focusWidget()->accessibleName();
        QTimer::singleShot(0, [&] {
            setupOpened = qobject_cast<PrinterSetupDialog *>(QApplication::activeModalWidget()) != nullptr;
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
        });
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        w->close();
    });
    previewAndWait(*design);
    QCOMPARE(first, QStringLiteral("Pages"));
    QCOMPARE(tips.value("ZoomFit"), QStringLiteral("Zoom to fit (Ctrl+-)"));
    QCOMPARE(tips.value("Zoom100"), QStringLiteral("Zoom 100 % (Ctrl+0)"));
    QCOMPARE(tips.value("ZoomWidth"), QStringLiteral("Zoom to width (Ctrl++)"));
    QCOMPARE(tips.value("PrinterSetup"), QStringLiteral("Printer setup (Ctrl+Shift+P)"));
    QCOMPARE(reached,
             (QStringList{"Zoom to fit", "Zoom 100 %", "Zoom to width", "First page", "Prior page", "Next page",
                          "Last page", "Printer setup", "Print", "Save", "Load", "Export PDF", "Close", "Pages"}));
    QCOMPARE(back, QStringList{"Close"});
    QVERIFY(setupOpened);
}

void TestReportPreview::printerSetupByKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys"); // after the dialog opens, on the focused control
    QTest::addColumn<int>("copies");      // what the design holds afterwards
    QTest::addColumn<bool>("landscape");
    // From the printer: Tab to the copies, Up twice, Tab over Portrait to Landscape, Space.
    QTest::newRow("copies and landscape, Enter is OK")
        << QList<int>{Qt::Key_Tab, Qt::Key_Up, Qt::Key_Up, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return} << 3
        << true;
    QTest::newRow("Esc is Cancel")
        << QList<int>{Qt::Key_Tab, Qt::Key_Up, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Escape}
                                   << 1 << false;
}

// The set-up is worked by keyboard alone: every control is a stop of the tab order, Enter
// confirms from any of them and Esc cancels.
void TestReportPreview::printerSetupByKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, copies);
    QFETCH(bool, landscape);
    auto design = stockDesign(new FakeSource(SampleRows::stock(45)));
    QStringList stops;
    whenPreviewReady([&](ReportPreviewWindow *w) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Active, as on a screen: the buttons then see their focus come and go, which is when
            // exclusive radio buttons leave the Tab order and a button passed over takes Enter.
            QApplication::setActiveWindow(dialog);
            // Where the dialog puts the focus when it is activated, as the window system does.
            QWidget *first = dialog->findChild<QWidget *>(QStringLiteral("Printer"));
            first->setFocus(Qt::ActiveWindowFocusReason);
            QWidget *focus = first;
            do {
                stops << (focus->objectName().isEmpty() ? focus->property("text").toString() : focus->objectName());
                QTest::keyClick(focus, Qt::Key_Tab);
                focus = dialog->focusWidget();
            } while (focus != first && stops.size() < 20);
            for (int key : keys) {
                if (dialog->isVisible())
                    QTest::keyClick(dialog->focusWidget(), Qt::Key(key));
            }
            if (dialog->isVisible()) {
                dialog->reject();
                QFAIL("the keys left the set-up open");
            }
        });
        w->printerSetup();
        w->close();
    });
    previewAndWait(*design);
    QCOMPARE(stops, (QStringList{"Printer", "Copies", "Portrait", "Landscape", "All pages", "Pages", "OK", "Cancel"}));
    QCOMPARE(design->printerSettings.copies, copies);
    QCOMPARE(design->printerSettings.orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TestReportPreview::printWithoutPrinterSaysSo_data()
{
    QTest::addColumn<bool>("serviceUp");
    QTest::addColumn<QString>("message");
    QTest::newRow("the print service down") << false << "The print service cannot be reached";
    QTest::newRow("no printer at all") << true << "No printer is installed";
}

void TestReportPreview::printWithoutPrinterSaysSo()
{
    QFETCH(bool, serviceUp);
    QFETCH(QString, message);
#ifdef Q_OS_WIN
    // The print service is the spooler, down while this lives.
    std::optional<StoppedSpooler> spooler;
    if (!serviceUp && !spooler.emplace().isDown())
        QSKIP("stopping the spooler takes an administrator's rights");
#else
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("print.sock"));
    PrinterlessService service(socket);
    if (serviceUp)
        service.startListening();
    const QByteArray before = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
#endif
    auto design = stockDesign(new FakeSource(SampleRows::stock(3)));
    QString said;
    whenPreviewReady([&](ReportPreviewWindow *w) {
        try {
            w->print();
        } catch (const ReportError &error) {
            said = error.message();
        }
        w->close();
    });
    previewAndWait(*design);
#ifndef Q_OS_WIN
    qputenv("CUPS_SERVER", before);
#endif
    // Wine's EnumPrintersW lists the printers its registry holds whether the spooler runs or not
    // (with the service stopped it still answers TRUE); Windows' asks the service, and fails.
    if (!serviceUp && underWine())
        QSKIP("Wine's EnumPrintersW answers with the spooler stopped, so a print service that is down "
              "cannot be shown there");
    QCOMPARE(said, message);
}

void TestReportPreview::zoomCommands()
{
    auto design = stockDesign(new FakeSource(SampleRows::stock(3)));
    whenPreviewReady([](ReportPreviewWindow *w) {
        w->resize(800, 600);
        const QSize viewport = w->findChild<QScrollArea *>()->viewport()->size();
        const double sheetWidth = 2100 * w->logicalDpiX() / 254.0;
        const double sheetHeight = 2970 * w->logicalDpiY() / 254.0;
        QCOMPARE(w->zoomMode(), ReportPageView::ZoomMode::Width); // chosen with the first page
        w->zoomToFit();
        QVERIFY(sheetWidth * w->zoom() <= viewport.width() && sheetHeight * w->zoom() <= viewport.height());
        QVERIFY(sheetHeight * w->zoom() > viewport.height() - 30);
        // At 100 % the sheet is 210 mm wide on the screen, at the screen's physical resolution
        // (the offscreen screen reports 100 per inch against 96 logical).
        w->zoomToActualSize();
        const QWidget *page = w->findChild<QScrollArea *>()->widget(); // a 12-pixel desk on each side
        QVERIFY(qAbs((page->width() - 2 * 12) / w->screen()->physicalDotsPerInchX() * 25.4 - 210.0) < 0.3);
        QVERIFY(w->screen()->physicalDotsPerInchX() != w->logicalDpiX());
        w->zoomToWidth();
        QVERIFY(qAbs(sheetWidth * w->zoom() - viewport.width()) < 30);
        QVERIFY(sheetWidth * w->zoom() < viewport.width());
        w->close();
    });
    previewAndWait(*design);
}

void TestReportPreview::pagingCommandsAndKeys()
{
    auto design = stockDesign(new FakeSource(SampleRows::stock(80)));
    QStringList seen;
    whenPreviewReady([&](ReportPreviewWindow *w) {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        seen << w->pageText() << w->progressText();
        for (Qt::Key key : {Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown,
                            Qt::Key_PageDown}) {
            QTest::keyClick(w, key);
            seen << w->pageText();
        }
        w->priorPage();
        w->firstPage();
        w->priorPage(); // stays on the first page
        seen << w->pageText();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    previewAndWait(*design);
    QCOMPARE(seen, (QStringList{"Page 1 of 3", "100 %", "Page 3 of 3", "Page 2 of 3", "Page 1 of 3", "Page 2 of 3",
                                "Page 3 of 3", "Page 3 of 3", "Page 1 of 3"}));
    QVERIFY(openPreviews().isEmpty()); // Esc closed it
}

void TestReportPreview::everyButtonHasAnAccessibleName()
{
    ReportPreviewWindow window(nullptr);
    const auto buttons = window.findChild<QToolBar *>()->findChildren<QToolButton *>();
    QVERIFY(buttons.size() >= 13);
    for (const QToolButton *button : buttons)
        if (button->defaultAction())
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->defaultAction()->text()));
}

void TestReportPreview::loadReplacesPagesAndRefusesDamagedFiles()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("three.pages"));
    const QString bad = dir.filePath(QStringLiteral("bad.pages"));
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    badFile.write("not pages");
    badFile.close();

    auto design = stockDesign(new FakeSource(SampleRows::stock(80)));
    int pagesAfterBadLoad = 0, pagesAfterGoodLoad = 0;
    bool setupAfterLoad = true, printAfterLoad = false, designBusyAfterLoad = true;
    whenPreviewReady([&](ReportPreviewWindow *w) {
        w->savePages(good);
        QVERIFY_THROWS_EXCEPTION(ReportError, w->loadPages(bad));
        pagesAfterBadLoad = w->pageCount();
        w->loadPages(good);
        pagesAfterGoodLoad = w->pageCount();
        setupAfterLoad = w->findChild<QAction *>(QStringLiteral("PrinterSetup"))->isEnabled();
        printAfterLoad = w->findChild<QAction *>(QStringLiteral("Print"))->isEnabled();
        designBusyAfterLoad = design->isBusy();
        w->close();
    });
    previewAndWait(*design);
    QCOMPARE(pagesAfterBadLoad, 3);
    QCOMPARE(pagesAfterGoodLoad, 3);
    QVERIFY(!setupAfterLoad);
    QVERIFY(printAfterLoad);
    QVERIFY(!designBusyAfterLoad);
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
