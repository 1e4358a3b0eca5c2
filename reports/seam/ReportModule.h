// The reports as the command-line tool reaches them. The designs, the report engine and Qt's
// GUI module live in a module of their own, which only the commands that paint load: the others
// start without the GUI module, its fonts and the libraries it brings.
#pragma once

#include "ReportSource.h"

#include <QObject>
#include <memory>

class QCoreApplication;

class ReportModule {
public:
    // The designs of the "Print" buttons, and the entry listings a Save shows.
    enum class Design { QPersediaan, QPenerimaan, QPengeluaran, QPenerimaan_, QPengeluaran_ };

    virtual ~ReportModule() = default;
    // The application reports are painted in, made in place of a QCoreApplication: fonts and a
    // painter need a GUI application, though no window is ever shown.
    virtual std::unique_ptr<QCoreApplication> paintingApplication(int &argc, char **argv) = 0;
    // Runs `design` over `rows` straight into a PDF file at `path`; throws ReportError when the
    // file cannot be written and passes on the rows' failures.
    virtual void writePdf(Design design, std::unique_ptr<ReportSource> rows, const QString &path) = 0;
};

#define ReportModule_iid "id.co.sarvanta.inventory.ReportModule/1"
Q_DECLARE_INTERFACE(ReportModule, ReportModule_iid)

// The module, loaded on first use; throws StoreError when it cannot be.
ReportModule &reportModule();
