// Sending reports and pages to a printer, through the same page sender and painter as the
// PDF files, so paper matches the preview.
#pragma once

#include "ReportPage.h"

#include <functional>

class QPrinter;
class ReportDesign;
class ReportRun;

// A new run of `design` onto `printer`, with the copies and page range of the design's
// printer settings; `started` sees the run before it begins, so a progress window can cancel
// it. Returns the number of pages sent.
int printReport(ReportDesign &design, QPrinter &printer, const std::function<void(ReportRun &)> &started = {},
                const std::function<void(int)> &progress = {});
// Sends pages already made, all of them, as they are.
int printPages(const ReportDocument &document, QPrinter &printer);
// Puts the design's printer settings (printer, copies) and its printed title, as the job's title, onto
// `printer`; PageSender sets the orientation.
void applyPrinterSettings(const ReportDesign &design, QPrinter &printer);
