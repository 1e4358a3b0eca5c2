// Writing reports and pages without a window: PDF files and PNG images.
#pragma once

#include "ReportPage.h"

#include <QImage>
#include <QString>

class ReportDesign;

// Runs `design` straight into a PDF file; throws ReportError when the file cannot be written
// and passes on the source's failures.
void writeReportPdf(ReportDesign &design, const QString &path);
// Writes pages already made (a preview's, a loaded file's) into a PDF file.
void writePagesPdf(const ReportDocument &document, const QString &path);

// One page as an image at `dotsPerInch`, white sheet included.
// A white sheet of paper at `dotsPerInch`, its resolution recorded in the image.
QImage blankSheet(QSizeF sheetSize, double dotsPerInch);
QImage renderPage(const ReportPage &page, QSizeF sheetSize, double dotsPerInch = 96);
// Runs `design` and writes page i as `pathPattern` with "%1" replaced by i (from 1);
// returns the number of pages.
int writeReportPng(ReportDesign &design, const QString &pathPattern, double dotsPerInch = 96);
