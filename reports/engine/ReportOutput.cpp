// Every output paints the page model the preview paints: images and printers through
// ReportPainter, PDF files through ReportPdfWriter where the build has HarfBuzz's font
// subsetter, else through Qt's PDF writer and ReportPainter.
#include "ReportOutput.h"

#include "PageSender.h"
#include "ReportDesign.h"
#include "ReportError.h"
#include "ReportPainter.h"
#include "ReportRun.h"

#include <QPainter>

#ifdef INVENTORY_PDF_WRITER
#include "ReportPdfWriter.h"
#else
#include "PdfSheetSize.h"

#include <QPdfWriter>
#endif

namespace {

#ifdef INVENTORY_PDF_WRITER

// Writes the pages `send` hands on into the PDF file at `path`, with the text metrics that a
// run making them shares.
template <typename Send>
void writePdf(const QString &path, QSizeF sheet, const Send &send)
{
    // One metrics object serves the writer and, when a design is run, the run as well, so a text
    // is measured and drawn from the same layout.
    const auto text = std::make_shared<ReportTextMetrics>();
    ReportPdfWriter writer(path, sheet, text);
    send(text, [&](const ReportPage &page) { writer.addPage(page); });
    // Comes after the last page, because the fonts, the shared resources and the page tree are
    // written here from what the pages used.
    writer.finish();
}

#else

constexpr int kPdfResolution = 1200;

template <typename Send>
void writePdf(const QString &path, QSizeF sheet, const Send &send)
{
    {
        // The inner block ends the writer's life before setExactSheetSize works on the same path:
        // the PDF must be complete on disk by then.
        QPdfWriter writer(path);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("PT. Sarvanta stock program"));
        const auto text = std::make_shared<ReportTextMetrics>();
        PageSender sender(writer, sheet, QStringLiteral("the PDF file '%1'").arg(path), text);
        int number = 0;
        send(text, [&](const ReportPage &page) { sender.send(page, ++number); });
        sender.finish();
    }
    setExactSheetSize(path, sheet);
}

#endif

} // namespace

void writeReportPdf(ReportDesign &design, const QString &path)
{
    writePdf(path, PageSetup::sheetSize(design.printerSettings.orientation), [&](const auto &text, const auto &add) {
        // Each page goes to the file as the run finishes it, so no list of pages builds up. The
        // empty braces stand for no progress sink.
        ReportRun run(
            design, [&](ReportPage &&page) { add(page); }, {}, text);
        run.execute();
    });
}

void writePagesPdf(const ReportDocument &document, const QString &path)
{
    // The metrics go unused here: these pages are already made, so there is no run to share them
    // with.
    writePdf(path, document.sheetSize, [&](const auto &, const auto &add) {
        for (const ReportPage &page : document.pages)
            add(page);
    });
}

QImage blankSheet(QSizeF sheetSize, double dotsPerInch)
{
    // An A4 sheet of 2100 by 2970 tenths at 96 dots per inch gives 793.7 by 1122.5, rounded to 794
    // by 1123 pixels.
    const double perTenth = dotsPerInch / 254.0;
    QImage image(qRound(sheetSize.width() * perTenth), qRound(sheetSize.height() * perTenth), QImage::Format_RGB32);
    // ReportPainter takes its scale from the device's logical resolution, which a QImage derives
    // from these values. Without them the page would be drawn at a scale that does not match the
    // pixel size above.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, and the painter leaves out white boxes over blank
    // paper, so the sheet has to be white beforehand.
    image.fill(Qt::white);
    return image;
}

namespace {

QImage renderPage(ReportPainter &pagePainter, const ReportPage &page, QSizeF sheetSize, double dotsPerInch)
{
    QImage image = blankSheet(sheetSize, dotsPerInch);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    pagePainter.paint(painter, page);
    return image;
}

} // namespace

QImage renderPage(const ReportPage &page, QSizeF sheetSize, double dotsPerInch)
{
    ReportPainter painter;
    return renderPage(painter, page, sheetSize, dotsPerInch);
}

int writeReportPng(ReportDesign &design, const QString &pathPattern, double dotsPerInch)
{
    int number = 0;
    // Metrics and painter live for the whole run, so a text that returns on later pages keeps its
    // layout.
    const auto text = std::make_shared<ReportTextMetrics>();
    ReportPainter painter(text);
    const QSizeF sheet = PageSetup::sheetSize(design.printerSettings.orientation);
    ReportRun run(
        design,
        [&](ReportPage &&page) {
            const QString path = pathPattern.arg(++number);
            if (!renderPage(painter, page, sheet, dotsPerInch).save(path, "PNG"))
                throw ReportError(QStringLiteral("Cannot write the image '%1'").arg(path));
        },
        {}, text);
    run.execute();
    return number;
}
