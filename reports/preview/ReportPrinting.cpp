// A printer is one more paged device for PageSender: the design's printer settings choose the
// printer, the copies and the pages sent.
#include "ReportPrinting.h"

#include "PageSender.h"
#include "PageSetup.h"
#include "ReportDesign.h"
#include "ReportRun.h"

#include <QPrinter>

void applyPrinterSettings(const ReportDesign &design, QPrinter &printer)
{
    const PrinterSettings &s = design.printerSettings;
    // An empty name keeps the printer `printer` already has. A QPrinter set to write PDF has no
    // use for a printer name.
    if (!s.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(s.printerName);
    printer.setCopyCount(std::max(1, s.copies));
    printer.setDocName(design.printedTitle()); // the job's title in a print queue
    // Puts the origin at the paper's corner instead of the printable area's.
    printer.setFullPage(true);
}

int printReport(ReportDesign &design, QPrinter &printer, const std::function<void(ReportRun &)> &started,
                const std::function<void(int)> &progress)
{
    applyPrinterSettings(design, printer);
    // One metrics object serves both the run and the sender.
    const auto text = std::make_shared<ReportTextMetrics>();
    PageSender sender(printer, PageSetup::sheetSize(design.printerSettings.orientation), QStringLiteral("the printer"),
                      text);
    // Counts every page the run makes, from 1, so it can exceed pagesSent() when the settings name
    // a range.
    int number = 0;
    ReportRun run(
        design, [&](ReportPage &&page) { sender.send(page, ++number, &design.printerSettings); }, progress, text);
    // Called before execute(), which returns only when the run is over; an empty std::function
    // would throw.
    if (started)
        started(run);
    run.execute();
    sender.finish();
    return sender.pagesSent();
}

int printPages(const ReportDocument &document, QPrinter &printer)
{
    printer.setFullPage(true);
    PageSender sender(printer, document.sheetSize, QStringLiteral("the printer"));
    int number = 0;
    // No settings are passed, so no page range applies.
    for (const ReportPage &page : document.pages)
        sender.send(page, ++number);
    sender.finish();
    return sender.pagesSent();
}
