// Workbooks in and out of the tables as spreadsheets meet them: a workbook written by export,
// opened by LibreOffice (converted headless with its default options) and by openpyxl, gives
// back every value with its kind in a locale with "." and one with "," as the decimal point;
// workbooks written by openpyxl and by LibreOffice import; damaged and hostile ones are refused
// whole, with the messages of a CSV import where a value is bad.
#include "CliRun.h"
#include "Csv.h"
#include "TestStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

class TstXlsxTransfer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exportOpensInSpreadsheets_data();
    void exportOpensInSpreadsheets();
    void exportImportRoundTrip();
    void importSpreadsheetWorkbooks();
    void badWorkbookRefusedWhole_data();
    void badWorkbookRefusedWhole();
};

namespace {

const QString python = QStringLiteral("/usr/bin/python3"); // Debian's, which has openpyxl
const QString helper = QStringLiteral(TESTS_DIR "/spreadsheet.py");

// What the program printed; nullopt when it failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments,
                              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ') << p.readAllStandardError();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

// Each row of the first sheet as openpyxl reads it: "kind:value" for every cell.
QList<QStringList> readByOpenpyxl(const QString &workbook)
{
    QList<QStringList> rows;
    for (const QByteArray &line : run(python, {helper, "read", workbook}).value_or(QByteArray()).split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList cells;
        for (const QJsonValue cell : QJsonDocument::fromJson(line).array()) {
            const QJsonArray pair = cell.toArray();
            cells << pair.at(0).toString() + u':' + pair.at(1).toVariant().toString();
        }
        rows << cells;
    }
    return rows;
}

// A conversion by LibreOffice, headless, with its default options, in `locale`, into `folder`:
// the file it wrote.
QString convertedByLibreOffice(const QString &file, const QString &kind, const QString &locale, const QDir &folder)
{
    QTemporaryDir profile;
    QProcessEnvironment environment = inLocale(locale);
    environment.insert(QStringLiteral("LANG"), locale);
    run(QStringLiteral("soffice"),
        {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless", "--convert-to", kind,
         "--outdir", folder.path(), file},
        environment);
    return folder.filePath(QFileInfo(file).completeBaseName() + u'.' + kind);
}

// A CSV file as LibreOffice writes it with its default options: in Western European text
// (Windows-1252) whatever the locale, which holds every letter used here.
QString csvText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Receipt entries that a spreadsheet reading a CSV by itself gets wrong: codes that look like
// numbers, a name beyond ASCII, a price with three decimals, texts that look like formulas or
// start with an apostrophe, a line break.
const QByteArray receipts = "Kode Barang,Nama Barang,No.Faktur,Nama Suplier,Tgl.Penerimaan,Banyak Barang Masuk,Harga\n"
                            "00123,Ñusantara,007,1E5,2026-12-20,1.5,200818.875\n"
                            "007,'=2+5,F-1,\"dua\r\nbaris\",2026-01-31,3,0.1\n"
                            "1E5,''s-Gravenhage,,,,,\n";

// The receipt entry table exported from a store holding `receipts`, in `dir`.
QString exportedReceipts(TestStore &place, const QDir &dir)
{
    const QString csv = dir.filePath("in.csv"), workbook = dir.filePath("penerimaan.xlsx");
    writeFile(csv, receipts);
    if (cli(place.commandLine({"create"})).exitCode != 0
        || cli(place.commandLine({"import", "receipt-entries"}, {csv})).exitCode != 0)
        return {};
    const CliRun exported = cli(place.commandLine({"export", "receipt-entries"}, {workbook}));
    return exported.out == "exported 3 receipt entry rows to " + workbook.toUtf8() + '\n' ? workbook : QString();
}

} // namespace

void TstXlsxTransfer::initTestCase()
{
    QVERIFY2(run(python, {"-c", "import openpyxl"}), "python3-openpyxl is missing");
    QVERIFY2(!QStandardPaths::findExecutable("soffice").isEmpty(), "libreoffice-calc-nogui is missing");
}

void TstXlsxTransfer::exportOpensInSpreadsheets_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("C") << "C"
                       << ".";
    QTest::newRow("id_ID") << "id_ID.UTF-8"
                           << ",";
}

void TstXlsxTransfer::exportOpensInSpreadsheets()
{
    QFETCH(QString, locale);
    QFETCH(QString, decimal);
    TestStore place;
    QTemporaryDir dir;
    const QString workbook = exportedReceipts(place, QDir(dir.path()));
    QVERIFY(!workbook.isEmpty());

    // Every cell with its kind, the header in text cells; the total is the exact product.
    const QList<QStringList> read = readByOpenpyxl(workbook);
    QCOMPARE(read.size(), 4);
    for (const QString &cell : read.at(0))
        QVERIFY2(cell.startsWith("text:"), qPrintable(cell));
    QCOMPARE(read.at(1), (QStringList{"text:00123", "text:Ñusantara", "text:007", "text:1E5", "date:2026-12-20",
                                      "number:1.5", "number:200818.875", "number:301228.3125"}));
    QCOMPARE(read.at(2), (QStringList{"text:007", "text:=2+5", "text:F-1", "text:dua\r\nbaris", "date:2026-01-31",
                                      "number:3.0", "number:0.1", "number:0.30000000000000004"}));
    QCOMPARE(read.at(3), (QStringList{"text:1E5", "text:'s-Gravenhage",
                                      "empty:", "empty:", "empty:", "empty:", "empty:", "number:0.0"}));

    // LibreOffice shows the same: texts as written, numbers with the locale's decimal point,
    // dates in the workbook's date format.
    const QDir out(dir.path());
    const std::vector<Csv::Record> shown = Csv::parse(csvText(convertedByLibreOffice(workbook, "csv", locale, out)));
    QCOMPARE(shown.size(), size_t(4));
    const auto number = [&](QString text) { return text.replace(u'.', decimal); };
    QCOMPARE(shown.at(0).fields.at(0), "Kode Barang");
    QCOMPARE(shown.at(1).fields, (QStringList{"00123", "Ñusantara", "007", "1E5", "2026-12-20", number("1.5"),
                                              number("200818.875"), number("301228.3125")}));
    QCOMPARE(shown.at(2).fields,
             (QStringList{"007", "=2+5", "F-1", "dua\nbaris", "2026-01-31", "3", number("0.1"), number("0.3")}));
    QCOMPARE(shown.at(3).fields, (QStringList{"1E5", "'s-Gravenhage", "", "", "", "", "", "0"}));
}

void TstXlsxTransfer::exportImportRoundTrip()
{
    // The workbook back into another store, in a locale with "," as the decimal point: the same
    // rows, and from the copy the same cells again.
    TestStore from, to;
    QTemporaryDir dir;
    const QString workbook = exportedReceipts(from, QDir(dir.path()));
    QVERIFY(!workbook.isEmpty());
    QCOMPARE(cli(to.commandLine({"create"})).exitCode, 0);
    const CliRun imported = cli(to.commandLine({"import", "receipt-entries"}, {workbook}), {}, inLocale("id_ID.UTF-8"));
    QCOMPARE(imported.err, QString());
    QCOMPARE(imported.out, QByteArray("imported 3 receipt entry rows\n"));
    QCOMPARE(to.rows("tbpenerimaan_"), from.rows("tbpenerimaan_"));
    const QString again = QDir(dir.path()).filePath("lagi.xlsx");
    QCOMPARE(cli(to.commandLine({"export", "receipt-entries"}, {again})).exitCode, 0);
    QCOMPARE(readByOpenpyxl(again), readByOpenpyxl(workbook));

    // The stock of the demo tables, whole, beside names that XML cannot hold as they are (a
    // control character, a carriage return alone) or that read like the format's own escape.
    TestStore demo, copy;
    QCOMPARE(cli(demo.commandLine({"create"}, {"--demo"})).exitCode, 0);
    const QByteArray names = "Kode Barang,Nama Barang\nX1,\"a\033\001b\"\nX2,_x0041_ _x00e9\nX3,\"cr\ronly \"\n";
    QCOMPARE(cli(demo.commandLine({"import", "stock"}, {"-"}), names).err, QString());
    QCOMPARE(cli(copy.commandLine({"create"})).exitCode, 0);
    const QString stock = QDir(dir.path()).filePath("stock.xlsx");
    QCOMPARE(cli(demo.commandLine({"export", "stock"}, {stock})).exitCode, 0);
    QCOMPARE(cli(copy.commandLine({"import", "stock"}, {stock})).err, QString());
    QStringList copied = copy.rows("tbpersediaan"), original = demo.rows("tbpersediaan");
    copied.sort();
    original.sort();
    QCOMPARE(copied, original);
}

void TstXlsxTransfer::importSpreadsheetWorkbooks()
{
    QTemporaryDir dir;
    const QDir here(dir.path());
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"})).exitCode, 0);
    const QString columns = "\"Kode Barang\", \"Nama Barang\", \"Tgl.Penerimaan\", \"Banyak Barang Masuk\", \"Harga\"";

    // openpyxl: inline strings, numbers, dates of two formats, a boolean, a blank row; 1.234 is
    // a number cell, so it is no ambiguous text in Indonesian.
    const QString openpyxl = here.filePath("openpyxl.xlsx");
    QVERIFY(run(python, {helper, "write", openpyxl}));
    const CliRun fromLibrary =
        cli(place.commandLine({"import", "receipt-entries"}, {openpyxl}), {}, inLocale("id_ID.UTF-8"));
    QCOMPARE(fromLibrary.err, QString());
    QCOMPARE(fromLibrary.out, QByteArray("imported 3 receipt entry rows\n"));
    QCOMPARE(place.rows("tbpenerimaan_", columns + ", \"No.Faktur\""),
             (QStringList{"00123|Ñusantara|2026-12-20|1.234|200818.875|1E5", "007|=2+5 ditulis|2026-01-31|3|12|TRUE",
                          "K9| spasi |~|~|0.1|~"}));

    // LibreOffice converting a CSV it types right by itself (ASCII, "." and ISO dates in its C
    // locale): shared strings, its own date format.
    TestStore other;
    QCOMPARE(cli(other.commandLine({"create"})).exitCode, 0);
    const QString csv = here.filePath("lo.csv");
    writeFile(csv, "Kode Barang,Nama Barang,Tgl.Penerimaan,Banyak Barang Masuk,Harga\n"
                   "K001,Kain Putih,2026-12-20,2.5,1000\nK002,Kain Blacu,2026-02-01,1.234,12.25\n");
    const QString converted = convertedByLibreOffice(csv, "xlsx", "C", here);
    const CliRun fromOffice =
        cli(other.commandLine({"import", "receipt-entries"}, {converted}), {}, inLocale("id_ID.UTF-8"));
    QCOMPARE(fromOffice.err, QString());
    QCOMPARE(other.rows("tbpenerimaan_", columns),
             (QStringList{"K001|Kain Putih|2026-12-20|2.5|1000", "K002|Kain Blacu|2026-02-01|1.234|12.25"}));
}

void TstXlsxTransfer::badWorkbookRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("sheet");   // the sheet part; empty: the file is `raw`
    QTest::addColumn<QByteArray>("strings"); // a shared strings part, when not empty
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("message"); // after "<file> " or whole, when it starts with "Line"
    const QByteArray head =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Kode Barang</t></is></c>)"
        R"(<c r="B1" t="inlineStr"><is><t>Harga</t></is></c></row>)"
        R"(<row r="2"><c r="A2" t="inlineStr"><is><t>K001</t></is></c><c r="B2"><v>5</v></c></row>)";
    const QByteArray tail = "</sheetData></worksheet>";
    const auto row = [](const QByteArray &code, const QByteArray &price) {
        return R"(<row r="3"><c r="A3" t="inlineStr"><is><t>)" + code + R"(</t></is></c>)" + price + "</row>";
    };
    QTest::newRow("bad number, as a CSV import words it")
        << head + row("K002", R"(<c r="B3" t="inlineStr"><is><t>5x</t></is></c>)") + tail << QByteArray()
        << QByteArray() << "Line 3, field 'Harga': '5x' is not a valid floating point value for field 'Harga'";
    QTest::newRow("ambiguous number text, as in a CSV file")
        << head + row("K002", R"(<c r="B3" t="inlineStr"><is><t>1.000</t></is></c>)") + tail << QByteArray()
        << QByteArray() << "Line 3, field 'Harga': '1.000' could mean";
    QTest::newRow("text longer than the field") << head + row("K00002", "") + tail << QByteArray() << QByteArray()
                                                << "Line 3, field 'Kode Barang': 'K00002' is longer than the 5 "
                                                   "characters of field 'Kode Barang'";
    QTest::newRow("row longer than any record") << head + row(QByteArray(20000, 'x'), "") + tail << QByteArray()
                                                << QByteArray() << "Line 3: more than 10000 characters in one record.";
    QTest::newRow("not a zip archive") << QByteArray() << QByteArray() << QByteArray("Kode Barang\nK001\n")
                                       << "is no readable workbook: Not a zip archive.";
    QTest::newRow("damaged archive") // its one part's packed bytes changed
        << QByteArray() << QByteArray()
        << QByteArray::fromBase64(
               "UEsDBBQAAAAIAJF4lV3+W4ZyigAAAPAAAAALAAAAX3JlbHMvLnJlbHONzzEOwmpWX4rxDmQaB0JCCoDT/3G4WHwv2qpNHDlBlNuTsS"
               "AGRut/vS+bK6+UZwlpmmOqNr+G1MKUczwjJjuxp1RL5FASJ+opl1NHjGQXGhmPTXNC3RvQmb1Z9UML2g8HqG6vyP/Y4txs+SL24Tnk"
               "HxNfjSKTjpxb2FZ8ii53kaUuKGBn8OPB7g1QSwECFAMUAAAACACReJVd/luGcooAAADwAAAACwAAAAAAAAAAAAAAgAEAAAAAX3JlbH"
               "MvLnJlbHNQSwUGAAAAAAEAAQA5AAAAswAAAAAA")
        << "is no readable workbook: part _rels/.rels cannot be unpacked: Zlib error: data error.";
    QTest::newRow("XML cut short") << head << QByteArray() << QByteArray()
                                   << "is no readable workbook: part xl/worksheets/sheet1.xml, line 1: Premature end "
                                      "of document.";
    QTest::newRow("shared string that is not there")
        << head + row("K002", R"(<c r="B3" t="s"><v>7</v></c>)") + tail << QByteArray("<sst><si><t>x</t></si></sst>")
        << QByteArray()
        << "is no readable workbook: part xl/worksheets/sheet1.xml, line 1: row 3, cell B3 holds shared string 7 of 1.";
    QTest::newRow("a row again") << head + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>K002</t></is></c></row>)" + tail
                                 << QByteArray() << QByteArray()
                                 << "is no readable workbook: part xl/worksheets/sheet1.xml, line 1: row 2 comes after "
                                    "row 2.";
    QTest::newRow("entities declared") << head + row("K002", R"(<c r="B3" t="s"><v>0</v></c>)") + tail
                                       << QByteArray(R"(<!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa">]><sst><si><t>&a;)"
                                                     R"(</t></si></sst>)")
                                       << QByteArray()
                                       << "is no readable workbook: part xl/sharedStrings.xml, line 1: a document "
                                          "type declaration, which no workbook needs.";
    // Bombs: a few kilobytes that unpack to far more than a table needs.
    QTest::newRow("sheet of blanks") << head + QByteArray(3 << 20, ' ') + tail << QByteArray() << QByteArray()
                                     << "is no readable workbook: part xl/worksheets/sheet1.xml holds more than 1 MiB "
                                        "of text without markup.";
    QByteArray many = "<sst>";
    while (many.size() < (17 << 20))
        many += "<si><t>x</t></si>";
    QTest::newRow("shared strings past their bound")
        << head + tail << many + "</sst>" << QByteArray()
        << "is no readable workbook: part xl/sharedStrings.xml unpacks to more than 16 MiB.";
}

void TstXlsxTransfer::badWorkbookRefusedWhole()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, strings);
    QFETCH(QByteArray, raw);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QDir here(dir.path());
    const QString workbook = here.filePath("rusak.xlsx");
    if (sheet.isEmpty()) {
        writeFile(workbook, raw);
    } else {
        // The smallest package around the sheet: its relationships and the workbook.
        const QByteArray rels =
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
        const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        QList<std::pair<QString, QByteArray>> parts{
            {"_rels/.rels", rels + R"(<Relationship Id="rId1" Type=")" + type
                                + R"(officeDocument" Target="xl/workbook.xml"/>)" + "</Relationships>"},
            {"xl/workbook.xml",
             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" + type
                 + R"("><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels",
             rels + R"(<Relationship Id="rId1" Type=")" + type + R"(worksheet" Target="worksheets/sheet1.xml"/>)"
                 + (strings.isEmpty()
                        ? QByteArray()
                        : R"(<Relationship Id="rId2" Type=")" + type + R"(sharedStrings" Target="sharedStrings.xml"/>)")
                 + "</Relationships>"},
            {"xl/worksheets/sheet1.xml", sheet}};
        if (!strings.isEmpty())
            parts.append({"xl/sharedStrings.xml", strings});
        QStringList arguments{helper, "pack", workbook};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString file = here.filePath(QString::number(i));
            writeFile(file, parts.at(i).second);
            arguments << parts.at(i).first + u'=' + file;
        }
        QVERIFY(run(python, arguments));
    }
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    const QStringList before = place.rows("tbpenerimaan_");

    const CliRun refused =
        cli(place.commandLine({"import", "receipt-entries"}, {workbook}), {}, inLocale("id_ID.UTF-8"));
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(refused.out.isEmpty());
    if (message.startsWith("Line"))
        QVERIFY2(refused.err.startsWith(message), qPrintable(refused.err));
    else
        QCOMPARE(refused.err, workbook + u' ' + message + u'\n');
    QCOMPARE(place.rows("tbpenerimaan_"), before);
}

QTEST_GUILESS_MAIN(TstXlsxTransfer)
#include "tst_xlsxtransfer.moc"
