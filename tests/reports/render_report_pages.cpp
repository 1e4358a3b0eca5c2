// Writes page 1 of each design over sample rows as DIR/<design>.png, for looking at them.
#include "ReportDesigns.h"
#include "ReportOutput.h"
#include "SampleRows.h"

#include <QGuiApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const double dotsPerInch = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 150;
    using Factory = std::unique_ptr<ReportDesign> (*)(std::unique_ptr<ReportSource>);
    const std::vector<std::pair<Factory, std::vector<FakeSource::Row>>> designs = {
        {ReportDesigns::createQPenerimaan_, SampleRows::receipts()},
        {ReportDesigns::createQPenerimaan, SampleRows::receipts()},
        {ReportDesigns::createQPengeluaran_, SampleRows::issues()},
        {ReportDesigns::createQPengeluaran, SampleRows::issues()},
        {ReportDesigns::createQPersediaan, SampleRows::stock(45)},
    };
    for (const auto &[factory, rows] : designs) {
        auto design = factory(std::make_unique<FakeSource>(rows));
        writeReportPng(*design, QDir(dir).filePath(design->name() + QStringLiteral("-%1.png")), dotsPerInch);
        std::printf("%s\n", qPrintable(design->name()));
    }
    return 0;
}
