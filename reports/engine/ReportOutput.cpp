// Every output paints the page model the preview paints: images and printers through
// ReportPainter, PDF files through ReportPdfWriter where the build has HarfBuzz's font
// subsetter, else through Qt's PDF writer and ReportPainter.
#include "ReportOutput.h"

#include "PageSender.h"
#include "ReportDesign.h"
#include "ReportError.h"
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

// Writes the pages `send` hands on into the PDF file at `path`.
template <typename Send>
void writePdf(const QString &path, QSizeF sheet, const Send &send)
{
    ReportPdfWriter writer(path, sheet);
    send([&](const ReportPage &page) { writer.addPage(page); });
    writer.finish();
}

#else

constexpr int kPdfResolution = 1200;

template <typename Send>
void writePdf(const QString &path, QSizeF sheet, const Send &send)
{
    {
        QPdfWriter writer(path);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("PT. Sarvanta stock program"));
        PageSender sender(writer, sheet, QStringLiteral("the PDF file '%1'").arg(path));
        int number = 0;
        send([&](const ReportPage &page) { sender.send(page, ++number); });
        sender.finish();
    }
    setExactSheetSize(path, sheet);
}

#endif

} // namespace

void writeReportPdf(ReportDesign &design, const QString &path)
{
    writePdf(path, PageSetup::sheetSize(design.printerSettings.orientation), [&](const auto &add) {
        ReportRun run(design, [&](ReportPage &&page) { add(page); });
        run.execute();
    });
}

void writePagesPdf(const ReportDocument &document, const QString &path)
{
    writePdf(path, document.sheetSize, [&](const auto &add) {
        for (const ReportPage &page : document.pages)
            add(page);
    });
}

QImage blankSheet(QSizeF sheetSize, double dotsPerInch)
{
    const double perTenth = dotsPerInch / 254.0;
    QImage image(qRound(sheetSize.width() * perTenth), qRound(sheetSize.height() * perTenth), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

QImage renderPage(const ReportPage &page, QSizeF sheetSize, double dotsPerInch)
{
    QImage image = blankSheet(sheetSize, dotsPerInch);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    ReportPainter().paint(painter, page);
    return image;
}

int writeReportPng(ReportDesign &design, const QString &pathPattern, double dotsPerInch)
{
    int number = 0;
    ReportRun run(design, [&](ReportPage &&page) {
        const QString path = pathPattern.arg(++number);
        if (!renderPage(page, PageSetup::sheetSize(design.printerSettings.orientation), dotsPerInch).save(path, "PNG"))
            throw ReportError(QStringLiteral("Cannot write the image '%1'").arg(path));
    });
    run.execute();
    return number;
}
