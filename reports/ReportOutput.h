// Writing reports and pages without a window: PDF files, PNG images and printers.
#pragma once

#include "ReportPage.h"

#include <QImage>
#include <QString>
#include <functional>

class QPrinter;
class ReportDesign;
class ReportRun;

// Runs `design` straight into a PDF file; throws ReportError when the file cannot be written
// and passes on the source's failures.
void writeReportPdf(ReportDesign &design, const QString &path);
// Writes pages already made (a preview's, a loaded file's) into a PDF file.
void writePagesPdf(const ReportDocument &document, const QString &path);

// One page as an image at `dotsPerInch`, white sheet included.
QImage renderPage(const ReportPage &page, QSizeF sheetSize, double dotsPerInch = 96);
// Runs `design` and writes page i as `pathPattern` with "%1" replaced by i (from 1);
// returns the number of pages.
int writeReportPng(ReportDesign &design, const QString &pathPattern, double dotsPerInch = 96);

// A new run of `design` onto `printer`, with the copies and page range of the design's
// printer settings; `started` sees the run before it begins, so a progress window can cancel
// it. Returns the number of pages sent.
int printReport(ReportDesign &design, QPrinter &printer, const std::function<void(ReportRun &)> &started = {},
                const std::function<void(int)> &progress = {});
// Sends pages already made, all of them, as they are.
int printPages(const ReportDocument &document, QPrinter &printer);
// Puts the design's printer settings (printer, copies, orientation) onto `printer`.
void applyPrinterSettings(const ReportDesign &design, QPrinter &printer);
