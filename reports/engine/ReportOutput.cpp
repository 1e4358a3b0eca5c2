// Every output goes through PageSender and ReportPainter, so PDF and images match the preview
// and the paper.
#include "ReportOutput.h"

#include "PageSender.h"
#include "PdfSheetSize.h"
#include "ReportDesign.h"
#include "ReportError.h"
#include "ReportRun.h"

#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kPdfResolution = 1200;

void preparePdf(QPdfWriter &writer)
{
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("PT. Sarvanta stock program"));
}

QString pdfName(const QString &path) { return QStringLiteral("the PDF file '%1'").arg(path); }

} // namespace

void writeReportPdf(ReportDesign &design, const QString &path)
{
    const QSizeF sheet = PageSetup::sheetSize(design.printerSettings.orientation);
    {
        QPdfWriter writer(path);
        preparePdf(writer);
        PageSender sender(writer, sheet, pdfName(path));
        int number = 0;
        ReportRun run(design, [&](ReportPage &&page) { sender.send(page, ++number); });
        run.execute();
        sender.finish();
    }
    setExactSheetSize(path, sheet);
}

void writePagesPdf(const ReportDocument &document, const QString &path)
{
    {
        QPdfWriter writer(path);
        preparePdf(writer);
        PageSender sender(writer, document.sheetSize, pdfName(path));
        int number = 0;
        for (const ReportPage &page : document.pages)
            sender.send(page, ++number);
        sender.finish();
    }
    setExactSheetSize(path, document.sheetSize);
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
