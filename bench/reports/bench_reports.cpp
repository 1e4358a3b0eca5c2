// Times a report run of many rows (time to the first page, pages per second, bytes held per
// page) beside painting the same pages straight into a PDF with QPainter in the same process.
// Usage: bench_reports [rows] [repeats]
#include "ReportDesigns.h"
#include "ReportPainter.h"
#include "ReportRun.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Stock rows made on the fly, so the source itself costs next to nothing.
class GeneratedStock : public ReportSource {
public:
    explicit GeneratedStock(int rows) : m_rows(rows) {}
    bool isOpen() const override { return true; }
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool atEnd() const override { return m_row >= m_rows; }
    int rowCount() const override { return m_rows; }
    QString displayText(const QString &field) const override
    {
        if (field == QLatin1String("Kode Barang"))
            return QStringLiteral("B%1").arg(m_row % 100000, 5, 10, QLatin1Char('0'));
        if (field == QLatin1String("Nama Barang"))
            return QStringLiteral("Benang katun %1").arg(m_row);
        return QString::number(m_row % 977 - 100);
    }
    double number(const QString &) const override { return m_row % 977; }

private:
    int m_rows;
    int m_row = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir dir;

    std::vector<double> firstPage, runTime, paintTime, runAndPaintTime, perPage;
    int pageCount = 0;
    for (int r = 0; r < repeats; ++r) {
        auto design = ReportDesigns::createQPersediaan(std::make_unique<GeneratedStock>(rows));
        std::vector<ReportPage> pages;
        QElapsedTimer clock;
        clock.start();
        double first = -1;
        ReportRun run(*design, [&](ReportPage &&page) {
            if (first < 0)
                first = clock.nsecsElapsed() / 1e9;
            pages.push_back(std::move(page));
        });
        run.execute();
        runTime.push_back(clock.nsecsElapsed() / 1e9);
        firstPage.push_back(first);
        pageCount = int(pages.size());
        std::size_t bytes = 0;
        for (const ReportPage &p : pages)
            bytes += sizeof(ReportPage) + p.heapBytes();
        perPage.push_back(double(bytes) / pages.size());

        // Baseline: the same primitives painted straight into a PDF.
        {
            QPdfWriter writer(dir.filePath(QStringLiteral("baseline.pdf")));
            writer.setResolution(1200);
            clock.restart();
            QPainter painter(&writer);
            ReportPainter pagePainter;
            for (std::size_t i = 0; i < pages.size(); ++i) {
                if (i > 0)
                    writer.newPage();
                pagePainter.paint(painter, pages[i]);
            }
            painter.end();
            paintTime.push_back(clock.nsecsElapsed() / 1e9);
        }
        pages.clear();

        // The whole road to paper: a run whose pages are painted into a PDF as they come.
        {
            QPdfWriter writer(dir.filePath(QStringLiteral("run.pdf")));
            writer.setResolution(1200);
            clock.restart();
            QPainter painter(&writer);
            ReportPainter pagePainter;
            bool any = false;
            ReportRun printRun(*design, [&](ReportPage &&page) {
                if (any)
                    writer.newPage();
                any = true;
                pagePainter.paint(painter, page);
            });
            printRun.execute();
            painter.end();
            runAndPaintTime.push_back(clock.nsecsElapsed() / 1e9);
        }
    }
    std::printf("rows %d, pages %d, repeats %d (medians)\n", rows, pageCount, repeats);
    std::printf("time to first page        %.4f s\n", median(firstPage));
    std::printf("run, pages kept           %.3f s  (%.0f pages/s)\n", median(runTime), pageCount / median(runTime));
    std::printf("bytes held per page       %.0f\n", median(perPage));
    std::printf("baseline: paint into PDF  %.3f s\n", median(paintTime));
    std::printf("run painted into PDF      %.3f s  (%.2fx the baseline)\n", median(runAndPaintTime),
                median(runAndPaintTime) / median(paintTime));
    std::printf("run alone / baseline      %.2fx\n", median(runTime) / median(paintTime));
    return 0;
}
