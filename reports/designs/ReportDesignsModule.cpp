// The designs and the report engine as the module the command-line tool loads when it paints.
#include "ReportDesigns.h"
#include "ReportModule.h"
#include "ReportOutput.h"

#include <QGuiApplication>

class ReportDesignsModule : public QObject, public ReportModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ReportModule_iid)
    Q_INTERFACES(ReportModule)

public:
    // The tool never shows a window, so it asks for no display either. Windows' own platform
    // needs none (and the offscreen one finds no fonts there).
    std::unique_ptr<QCoreApplication> paintingApplication(int &argc, char **argv) override
    {
#ifndef Q_OS_WIN
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        return std::make_unique<QGuiApplication>(argc, argv);
    }

    void writePdf(Design design, std::unique_ptr<ReportSource> rows, const QString &path) override
    {
        writeReportPdf(*made(design, std::move(rows)), path);
    }

private:
    static std::unique_ptr<ReportDesign> made(Design design, std::unique_ptr<ReportSource> rows)
    {
        switch (design) {
        case Design::QPersediaan:
            return ReportDesigns::createQPersediaan(std::move(rows));
        case Design::QPenerimaan:
            return ReportDesigns::createQPenerimaan(std::move(rows));
        case Design::QPengeluaran:
            return ReportDesigns::createQPengeluaran(std::move(rows));
        case Design::QPenerimaan_:
            return ReportDesigns::createQPenerimaan_(std::move(rows));
        case Design::QPengeluaran_:
            return ReportDesigns::createQPengeluaran_(std::move(rows));
        }
        Q_UNREACHABLE();
    }
};

#include "ReportDesignsModule.moc"
