// Save and Print from the real window, offscreen, against the tool's own road in the same run:
// Save of 200, 2,000 and 20,000 receipt entry rows from the entry view against posting the same
// rows with the store alone (as `inventory-cli post receipts` does, and with its --listing PDF),
// and the stock view's Print over 10^3, 10^4 and 10^5 items (the preview's run making every
// page) against `inventory-cli report stock` to PDF. Each run starts from a fresh copy of the
// same files, opened before the clock starts on both sides; the runs of the two sides alternate.
#include "BenchSupport.h"
#include "DataSetReportSource.h"
#include "InventoryApplication.h"
#include "InventoryStore.h"
#include "LineTotalRule.h"
#include "Program.h"
#include "ReceiptPosting.h"
#include "ReportDesigns.h"
#include "ReportOutput.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace BenchSupport;

namespace {

// Closes a preview once its run has made every page (its printer set-up is then enabled): the
// window's part of a Save or a Print ends there.
class PreviewCloser : public QObject {
public:
    PreviewCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *setup = w->findChild<QAction *>(QStringLiteral("PrinterSetup"));
                if (w->objectName() == QLatin1String("PrintPreview") && w->isVisible() && setup && setup->isEnabled())
                    w->close();
            }
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

// The window on `dir`, shown on `view`, with every event of its making handled.
std::unique_ptr<TForm1> openWindow(const QString &dir, QAction *TForm1::*view)
{
    QDir::setCurrent(dir);
    auto form = std::make_unique<TForm1>();
    form->show();
    ((*form).*view)->trigger();
    QApplication::processEvents();
    return form;
}

// The click, the preview it opens, and the grids catching up afterwards.
double clickThrough(QPushButton *button)
{
    PreviewCloser closer;
    return seconds([&] {
        button->click();
        QApplication::processEvents();
    });
}

void saves(int entries)
{
    QTemporaryDir pristine, work;
    generateTables(pristine.path(), 10000, 100000, entries);
    std::vector<double> window, posting, listing;
    const int runs = entries >= 20000 ? 3 : 5;
    for (int i = 0; i < runs; ++i) {
        restoreTables(pristine.path(), work.path());
        {
            auto form = openWindow(work.path(), &TForm1::PenerimaanBarang1);
            window.push_back(clickThrough(form->Button1));
            if (form->store().TPenerimaan_.recordCount() != 0)
                qFatal("the window's Save left entry rows behind");
        }
        QDir::setCurrent(QDir::tempPath());
        for (const bool withListing : {false, true}) {
            restoreTables(pristine.path(), work.path());
            InventoryStore store(work.path());
            store.open();
            installLineTotalRule(store);
            auto design = ReportDesigns::createQPenerimaan_(std::make_unique<DataSetReportSource>(store.TPenerimaan_));
            const QString pdf = QDir(work.path()).filePath(QStringLiteral("listing.pdf"));
            (withListing ? listing : posting).push_back(seconds([&] {
                postReceipts(store, [&] {
                    if (withListing)
                        writeReportPdf(*design, pdf);
                });
            }));
        }
    }
    report(QStringLiteral("Save of %1 rows: window vs store alone").arg(entries), median(window) * 1e3,
           median(posting) * 1e3, QStringLiteral("ms"));
    report(QStringLiteral("Save of %1 rows: window vs store alone + listing PDF").arg(entries), median(window) * 1e3,
           median(listing) * 1e3, QStringLiteral("ms"));
}

void prints(int items)
{
    QTemporaryDir work;
    generateTables(work.path(), items, 0, 0);
    std::vector<double> window, pdf;
    const int runs = items >= 100000 ? 3 : 5;
    for (int i = 0; i < runs; ++i) {
        {
            auto form = openWindow(work.path(), &TForm1::Persediaan1);
            window.push_back(clickThrough(form->Button5));
        }
        QDir::setCurrent(QDir::tempPath());
        InventoryStore store(work.path());
        store.open();
        auto design = ReportDesigns::createQPersediaan(std::make_unique<DataSetReportSource>(store.TPersedian));
        const QString file = QDir(work.path()).filePath(QStringLiteral("stock.pdf"));
        pdf.push_back(seconds([&] { writeReportPdf(*design, file); }));
    }
    report(QStringLiteral("Print of %1 items: preview run vs report stock to PDF").arg(items), median(window) * 1e3,
           median(pdf) * 1e3, QStringLiteral("ms"));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    scaleWithScreen();
    InventoryApplication app(argc, argv);
    std::printf("%u cores; medians of 5 runs (3 at the largest size); offscreen platform\n",
                std::thread::hardware_concurrency());
    std::fflush(stdout);
    for (const int entries : {200, 2000, 20000})
        saves(entries);
    for (const int items : {1000, 10000, 100000})
        prints(items);
    printSummary();
    return 0;
}
