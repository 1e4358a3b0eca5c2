// Page files written and read back, damaged page files refused, and reports sent through the
// printer path and the PDF writer.
#include "FakeSource.h"
#include "PackedPages.h"
#include "PageFile.h"
#include "ReportDesigns.h"
#include "ReportError.h"
#include "ReportOutput.h"
#include "ReportPrinting.h"
#include "RunPages.h"
#include "SampleRows.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

ReportDocument stockDocument(int rows)
{
    auto design = ReportDesigns::createQPersediaan(std::make_unique<FakeSource>(SampleRows::stock(rows)));
    ReportDocument document;
    document.pages = runPages(*design);
    return document;
}

bool samePages(const ReportDocument &a, const ReportDocument &b)
{
    if (a.sheetSize != b.sheetSize || a.pages.size() != b.pages.size())
        return false;
    for (std::size_t i = 0; i < a.pages.size(); ++i) {
        const ReportPage &p = a.pages[i], &q = b.pages[i];
        if (p.fonts != q.fonts || p.texts != q.texts || p.primitives.size() != q.primitives.size())
            return false;
        for (std::size_t k = 0; k < p.primitives.size(); ++k) {
            const PagePrimitive &x = p.primitives[k], &y = q.primitives[k];
            if (x.box() != y.box() || x.kind != y.kind || x.alignRight != y.alignRight || x.font != y.font
                || x.text != y.text)
                return false;
        }
    }
    return true;
}

int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    return int(QString::fromLatin1(data).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT
private slots:
    void pageFileRoundTrip();
    void packedPagesRoundTrip();
    void damagedPageFileRefused_data();
    void damagedPageFileRefused();
    void printerPathWritesPageRange_data();
    void printerPathWritesPageRange();
    void reportPdfWithoutWindow();
    void unwritablePdfReported();
};

void TestReportOutput::pageFileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stock.pages"));
    const ReportDocument written = stockDocument(45);
    PageFile::save(written, path);
    QVERIFY(samePages(PageFile::load(path), written));
}

void TestReportOutput::packedPagesRoundTrip()
{
    const ReportDocument made = stockDocument(45);
    PackedPages packed;
    packed.assign(made);
    QCOMPARE(packed.size(), 2);
    QVERIFY(samePages(packed.document(made.sheetSize), made));
    QVERIFY(packed.heapBytes() < made.pages[0].heapBytes()); // both pages packed take less than one made
}

void TestReportOutput::damagedPageFileRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "truncate:0" << "is not a page file";
    QTest::newRow("cut in the header") << "truncate:5" << "is not a page file";
    QTest::newRow("cut in a page") << "truncate:400" << "damaged";
    QTest::newRow("cut at the last byte") << "truncate:-1" << "damaged";
    QTest::newRow("another file") << "text" << "is not a page file";
    QTest::newRow("other version") << "byte:5=9" << "another version";
    QTest::newRow("huge page count") << "byte:14=255" << "damaged";
    QTest::newRow("huge font name") << "byte:22=255" << "damaged";
    QTest::newRow("trailing bytes") << "append" << "damaged";
}

void TestReportOutput::damagedPageFileRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.pages"));
    PageFile::save(stockDocument(3), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    const QString how = damage.section(QLatin1Char(':'), 0, 0);
    const QString arg = damage.section(QLatin1Char(':'), 1);
    if (how == QLatin1String("truncate")) {
        const int n = arg.toInt();
        data.truncate(n >= 0 ? n : data.size() + n);
    } else if (how == QLatin1String("text")) {
        data = "Kode Barang;Nama Barang\nB001;Benang\n";
    } else if (how == QLatin1String("byte")) {
        data[arg.section(QLatin1Char('='), 0, 0).toInt()] = char(arg.section(QLatin1Char('='), 1).toInt());
    } else {
        data.append("xyz");
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    try {
        PageFile::load(path);
        QFAIL("a damaged page file was read");
    } catch (const ReportError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QVERIFY(error.message().contains(path));
    }
}

void TestReportOutput::printerPathWritesPageRange_data()
{
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<int>("sent");
    QTest::newRow("all") << 0 << 0 << 3;
    QTest::newRow("page 2") << 2 << 2 << 1;
    QTest::newRow("from 2") << 2 << 0 << 2;
}

void TestReportOutput::printerPathWritesPageRange()
{
    QFETCH(int, firstPage);
    QFETCH(int, lastPage);
    QFETCH(int, sent);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    auto source = new FakeSource(SampleRows::stock(80)); // 39 + 39 + 2 rows
    auto design = ReportDesigns::createQPersediaan(std::unique_ptr<ReportSource>(source));
    design->printerSettings.firstPage = firstPage;
    design->printerSettings.lastPage = lastPage;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QCOMPARE(printReport(*design, printer), sent);
    QCOMPARE(pdfPageCount(path), sent);
    QVERIFY(source->atEnd()); // every page was made, sent or not
}

void TestReportOutput::reportPdfWithoutWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receipts.pdf"));
    auto design = ReportDesigns::createQPenerimaan(std::make_unique<FakeSource>(SampleRows::receipts()));
    writeReportPdf(*design, path);
    QCOMPARE(pdfPageCount(path), 1);
    QVERIFY(!design->isBusy());
}

void TestReportOutput::unwritablePdfReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    auto design = ReportDesigns::createQPengeluaran(std::make_unique<FakeSource>(SampleRows::issues()));
    QVERIFY_THROWS_EXCEPTION(ReportError, writeReportPdf(*design, path));
    QVERIFY(!design->isBusy());
}

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
