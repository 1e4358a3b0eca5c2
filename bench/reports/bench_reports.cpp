// The receipt report on the user's road: a folder of table files made by `inventory-cli
// generate`, the report's own date-range query, and its pages into a PDF file and into the
// preview window (offscreen). The baseline is the same run from the same query painting the
// same primitives through the same painter into a device that draws nothing, so the ratio is
// what the PDF itself costs. Then the whole process of `inventory-cli report receipts` to a
// PDF file beside the same query in the sqlite3 shell (its rows written to /dev/null), runs of
// the two alternating. Medians of repeated runs at each size, the machine's cores and load
// printed beside them.
// Usage: bench_reports [rows ...] [--repeats N]
#include "BenchSupport.h"
#include "DataSetReportSource.h"
#include "DateRangeSelection.h"
#include "InventoryStore.h"
#include "PreviewAndWait.h"
#include "ReportDesigns.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "ReportPreviewWindow.h"
#include "ReportRun.h"
#include "TextForms.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <thread>

namespace {

// Draws nothing, as fast as QPainter lets it: the painter's own work without any device's.
class NullEngine : public QPaintEngine {
public:
    NullEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return QPaintEngine::User; }
};

// An A4 sheet at the PDF writer's 1200 dots per inch.
class NullDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 9921;
        case PdmHeight: return 14031;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 1200;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable NullEngine m_engine;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(INVENTORY_CLI), arguments);
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
        std::fprintf(stderr, "inventory-cli %s failed: %s\n", qPrintable(arguments.join(u' ')),
                     tool.readAllStandardError().constData());
        std::exit(1);
    }
}

// The receipt report as the "Print" button makes it: the store opened, every date selected.
struct ReceiptReport {
    InventoryStore store;
    std::unique_ptr<ReportDesign> design;

    explicit ReceiptReport(const QString &folder) : store(folder)
    {
        store.open();
        selectReceiptRange(store, TextForms::formatDate(QDate(2000, 1, 1)), TextForms::formatDate(QDate(2099, 12, 31)));
        design = ReportDesigns::createQPenerimaan(std::make_unique<DataSetReportSource>(store.SPenerimaan));
    }
};

double seconds(const QElapsedTimer &clock) { return clock.nsecsElapsed() / 1e9; }

// Wall time of a whole process, from its start to its end; its output goes nowhere.
double processSeconds(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
    return seconds(clock);
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray("?");
}

struct PreviewFigures {
    double firstPage = -1, finished = -1;
    long heldKb = 0, afterCloseKb = 0;
    std::size_t pageBytes = 0;
    int pages = 0;
};

// The real preview: previewAndWait, watched every millisecond until its run has finished
// (its Print command is enabled then), when the memory it holds is read and it is closed.
PreviewFigures preview(const QString &folder)
{
    PreviewFigures figures;
    long before = 0;
    QElapsedTimer clock;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<ReportPreviewWindow *>(w);
            if (!window || window->isClosed())
                continue;
            if (figures.firstPage < 0 && window->pageCount() > 0)
                figures.firstPage = seconds(clock);
            const QAction *print = window->findChild<QAction *>(QStringLiteral("Print"));
            if (print && print->isEnabled()) {
                figures.finished = seconds(clock);
                figures.pages = window->pageCount();
                figures.heldKb = BenchSupport::residentKb() - before;
                figures.pageBytes = window->pageBytes();
                window->close();
            }
        }
    });
    {
        ReceiptReport report(folder);
        malloc_trim(0);
        before = BenchSupport::residentKb();
        watch.start();
        clock.start();
        previewAndWait(*report.design);
        watch.stop();
        figures.afterCloseKb = BenchSupport::residentKb() - before;
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    int repeats = 3;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--repeats" && i + 1 < argc)
            repeats = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    std::printf("receipt report, %d runs per measure, medians; rows of one folder made by inventory-cli generate\n"
                "%u cores; load average at the start: %s\n",
                repeats, std::thread::hardware_concurrency(), loadAverage().constData());
    std::printf("%8s %6s | %8s %8s | %8s %8s %6s | %8s %8s %6s | %7s | %8s %8s %8s %8s\n", "rows", "pages",
                "null s", "pages/s", "PDF s", "pages/s", "ratio", "preview", "pages/s", "/PDF", "1st pg", "PDF B/pg",
                "RSS/pg", "pages/pg", "closed");
    QStringList wholeProcess;
    for (const int rows : sizes) {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("tables"));
        runTool({QStringLiteral("create"), folder});
        runTool({QStringLiteral("generate"), folder, QStringLiteral("--items"), QStringLiteral("1000"),
                 QStringLiteral("--receipts"), QString::number(rows), QStringLiteral("--issues"), QStringLiteral("10"),
                 QStringLiteral("--seed"), QStringLiteral("7")});
        const QString pdf = dir.filePath(QStringLiteral("receipts.pdf"));

        std::vector<double> nullTimes, pdfTimes, previewTimes, firstPages, held, pageBytes, closed, toolTimes,
            shellTimes;
        int pages = 0;
        for (int r = 0; r < repeats; ++r) {
            {
                QElapsedTimer clock;
                clock.start();
                ReceiptReport report(folder);
                NullDevice device;
                QPainter painter(&device);
                // The run and the painter share their text metrics as the PDF's run and writer do.
                const auto text = std::make_shared<ReportTextMetrics>();
                ReportPainter pagePainter(text);
                ReportRun run(
                    *report.design, [&](ReportPage &&page) { pagePainter.paint(painter, page); }, {}, text);
                run.execute();
                painter.end();
                nullTimes.push_back(seconds(clock));
                pages = run.pageCount();
            }
            {
                QElapsedTimer clock;
                clock.start();
                ReceiptReport report(folder);
                writeReportPdf(*report.design, pdf);
                pdfTimes.push_back(seconds(clock));
            }
            toolTimes.push_back(
                processSeconds(QStringLiteral(INVENTORY_CLI),
                               {QStringLiteral("report"), QStringLiteral("receipts"), folder, QStringLiteral("--from"),
                                QStringLiteral("1/1/2000"), QStringLiteral("--until"), QStringLiteral("31/12/2099"),
                                QStringLiteral("--pdf"), pdf}));
            // The report's own selection, as the store reads it: dates are kept as ISO texts.
            shellTimes.push_back(processSeconds(
                QStringLiteral("sqlite3"),
                {QDir(folder).filePath(QStringLiteral("tbpenerimaan.db")),
                 QStringLiteral("Select * From tbPenerimaan Where \"Tgl.Penerimaan\" Between '2000-01-01' and "
                                "'2099-12-31'")}));
            const PreviewFigures p = preview(folder);
            previewTimes.push_back(p.finished);
            firstPages.push_back(p.firstPage);
            held.push_back(p.heldKb * 1024.0 / std::max(1, p.pages));
            pageBytes.push_back(double(p.pageBytes) / std::max(1, p.pages));
            closed.push_back(p.afterCloseKb / 1024.0);
        }
        const double nullS = median(nullTimes), pdfS = median(pdfTimes), previewS = median(previewTimes);
        std::printf(
            "%8d %6d | %8.3f %8.0f | %8.3f %8.0f %6.2f | %8.3f %8.0f %6.2f | %7.4f | %8.0f %8.0f %8.0f %6.1fMB\n", rows,
            pages, nullS, pages / nullS, pdfS, pages / pdfS, pdfS / nullS, previewS, pages / previewS, pdfS / previewS,
            median(firstPages), double(QFileInfo(pdf).size()) / pages, median(held), median(pageBytes), median(closed));
        const double toolS = median(toolTimes), shellS = median(shellTimes);
        wholeProcess.push_back(QString::asprintf("%8d %6d | %8.3f %8.0f %8.0f | %8.3f %7.1f", rows, pages, toolS,
                                                 pages / toolS, double(QFileInfo(pdf).size()) / pages, shellS,
                                                 toolS / shellS));
        std::fflush(stdout);
    }
    std::printf("ratio: PDF time / null-device time; /PDF: preview pages/s over PDF pages/s; RSS/pg: resident bytes\n"
                "the open preview added per page (window, store reads and pages); pages/pg: heap bytes of its pages;\n"
                "closed: resident memory still added once it closed\n\n");
    std::printf("whole process: inventory-cli report receipts to PDF against the same query in the sqlite3 shell\n"
                "%8s %6s | %8s %8s %8s | %8s %7s\n",
                "rows", "pages", "tool s", "pages/s", "B/page", "shell s", "ratio");
    for (const QString &line : wholeProcess)
        std::printf("%s\n", qPrintable(line));
    std::printf("load average at the end: %s\n", loadAverage().constData());
    return 0;
}
