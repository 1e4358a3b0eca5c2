// Writes page 1 of each design over sample rows as DIR/<design>.png, for looking at them.
#include "ReportOutput.h"
#include "SampleDesigns.h"

#include <QGuiApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const double dotsPerInch = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 150;
    for (const auto &make : SampleDesigns::all()) {
        auto design = make();
        writeReportPng(*design, QDir(dir).filePath(design->name() + QStringLiteral("-%1.png")), dotsPerInch);
        std::printf("%s\n", qPrintable(design->name()));
    }
    return 0;
}
