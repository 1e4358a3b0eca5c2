// CSV in and out of the tables: the record reader and writer on the texts spreadsheets write,
// and inventory-cli export and import on real stores (table folders, or a database), in two
// locales, refusing a file whole at its first bad line.
#include "CliRun.h"
#include "Csv.h"
#include "StoreError.h"
#include "TestStore.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Records = QList<QStringList>;
// Lets a Records value travel through a QVariant, which is how records_data() hands its expected
// column to records().
Q_DECLARE_METATYPE(Records)

class TstCsvTransfer : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void records_data();
    void records();
    void writtenRecordsReadBack();
    void damagedRecords_data();
    void damagedRecords();
    void deviceReadsAsText();
    void importSpreadsheetFile();
    void exportImportRoundTrip();
    void formulaTextsExportedInert();
    void numbersReadOneWayOnly_data();
    void numbersReadOneWayOnly();
    void exportRangeToStdout();
    void badLineRefusesWholeFile_data();
    void badLineRefusesWholeFile();
};

namespace {

// Drops the line numbers, so that a comparison of records looks at their values alone; the tests
// that care about lines compare them separately.
Records fieldsOf(const std::vector<Csv::Record> &records)
{
    Records out;
    for (const Csv::Record &r : records)
        out << r.fields;
    return out;
}

// A file that cannot be opened gives no bytes, so comparing it with a real export fails instead of
// stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A receipt entry file as a spreadsheet saves it ("CSV UTF-8"): byte-order mark, CRLF, quotes
// only where a value needs them, a line break inside a quoted name, doubled quotes, dates and
// numbers in the Indonesian forms and in the interchange forms.
const char spreadsheetFile[] =
    "\xEF\xBB\xBFKode Barang,Nama Barang,No.Faktur,Nama Suplier,Tgl.Penerimaan,Banyak Barang Masuk,Harga\r\n"
    "K001,\"Kain \"\"Putih\"\"\r\nlebar\",F-1,\"PT. Sinar, Tekstil\",20/12/2026,\"2,5\",1000\r\n"
    "K002,Kain Blacu,F-2,CV. Maju Jaya,2026-12-21,3.5,\"12,25\"\r\n"
    "B001,Benang,,,,,\r\n";

} // namespace

void TstCsvTransfer::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Records>("expected");
    QTest::newRow("plain, LF") << "a,b\n1,2\n" << Records{{"a", "b"}, {"1", "2"}};
    // The last record counts even when the text ends without a line break.
    QTest::newRow("CRLF, no final break") << "a,b\r\n1,2" << Records{{"a", "b"}, {"1", "2"}};
    // Two delimiters make three fields: the one after the last comma counts although nothing
    // follows it.
    QTest::newRow("empty fields") << ",,\n" << Records{{"", "", ""}};
    QTest::newRow("quoted delimiter and doubled quote")
        << "\"x,y\",\"say \"\"hi\"\"\"\n" << Records{{"x,y", "say \"hi\""}};
    // Breaks inside quotes stay as they were written, CRLF and LF side by side, while outside
    // quotes either one ends the record.
    QTest::newRow("line breaks inside quotes") << "\"one\r\ntwo\nthree\",z\n" << Records{{"one\r\ntwo\nthree", "z"}};
    QTest::newRow("byte-order mark, empty lines skipped")
        << QString(QChar(0xFEFF)) + "a\n\n\nb\n" << Records{{"a"}, {"b"}};
    // Quoted or not, an empty field reads as the same empty text.
    QTest::newRow("empty quoted field") << "\"\",a\n" << Records{{"", "a"}};
    // The last character takes two UTF-16 units in a QString and four bytes in UTF-8.
    QTest::newRow("non-ASCII") << "Kain Sutra ünü ✓,𝄞\n" << Records{{"Kain Sutra ünü ✓", "𝄞"}};
}

void TstCsvTransfer::records()
{
    QFETCH(QString, text);
    QFETCH(Records, expected);
    QCOMPARE(fieldsOf(Csv::parse(text)), expected);
}

// Writes records with Csv::record() and reads them back with Csv::parse(), which must give the
// same values. The fields are those a careless writer would damage: delimiters, quotes, line
// breaks, outer spaces and empty ends.
void TstCsvTransfer::writtenRecordsReadBack()
{
    // The first field starting with a byte-order mark would read as the text's own (fuzzing).
    const Records records{
        {QString(QChar(0xFEFF)) + "mark", "with,comma", "with \"quote\"", "two\r\nlines", " padded ", ""},
        {"tab\there", "", "", "", "", "x"}};
    // Each delimiter meets a field that contains it, "with,comma" for the comma and "tab\there"
    // for the tab, so the quoting has to follow the delimiter in use.
    for (const QChar delimiter : {QChar(u','), QChar(u'\t')}) {
        QString text;
        for (const QStringList &r : records)
            text += Csv::record(r, delimiter);
        QCOMPARE(fieldsOf(Csv::parse(text, delimiter)), records);
    }
    // A space alone brings no quotes, a quote inside a value is doubled and the value enclosed,
    // and the record ends with CRLF.
    QCOMPARE(Csv::record({"a", "b c", "d\"e"}), QStringLiteral("a,b c,\"d\"\"e\"\r\n"));
    // Lines are counted where a record starts, line breaks in quotes included.
    const auto parsed = Csv::parse(QStringLiteral("h\n\"1\n2\n3\"\nnext\n"));
    QCOMPARE(parsed.at(2).line, 5);
}

void TstCsvTransfer::damagedRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("quote left open") << "a\nb\n\"c\nd\n" << "Line 3: a quoted value is never closed";
    QTest::newRow("text after closing quote") << "a\n\"b\"c,d\n" << "Line 2: text after a closing quote";
}

void TstCsvTransfer::damagedRecords()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        Csv::parse(text);
        // Reached only when parse() returns without throwing. QFAIL records the failure and leaves
        // the test.
        QFAIL("damaged text was read");
    } catch (const StoreError &e) {
        QCOMPARE(e.message(), message);
    }
}

// Reads one long text twice, block by block from a device and whole through Csv::parse(), and
// expects the same records from both.
void TstCsvTransfer::deviceReadsAsText()
{
    // Past several blocks of the device reader, so that blocks end inside characters of two to
    // four bytes, inside quoted line breaks and between doubled quotes.
    QString text;
    // The last field grows from 0 to 49 two-byte characters and starts over, so records differ in
    // length and the block ends fall at shifting places within them.
    for (int i = 0; text.size() < 300000; ++i)
        text += Csv::record({QString::number(i), "Kain ünü 布 𝄞", "\"dua\nbaris\"", QString(i % 50, u'é')});
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    Csv::Reader reader(buffer, "buffer");
    std::vector<Csv::Record> read;
    // An empty optional marks the end of the input.
    while (std::optional<Csv::Record> record = reader.next())
        read.push_back(*record);
    const std::vector<Csv::Record> whole = Csv::parse(text);
    QCOMPARE(fieldsOf(read), fieldsOf(whole));
    QCOMPARE(read.back().line, whole.back().line);
    // Guards against both readers stopping early alike: at about 60 characters a record, 300,000
    // characters make well over 3,000 records.
    QVERIFY(read.size() > 3000);
}

// Imports spreadsheetFile in the Indonesian locale and checks the stored values. "2,5" times 1000
// gives a line total of 2500, and 3.5 times "12,25" gives 42.875. B001 has neither quantity nor
// price: those stay NULL, but its total is 0.
void TstCsvTransfer::importSpreadsheetFile()
{
    SKIP_WITHOUT_LC_ALL();
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"})).exitCode, 0);
    const QString file = QDir(place.path()).filePath("penerimaan.csv");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(spreadsheetFile);
    // Closed before the tool runs, since bytes still in the buffer would be missing from what it
    // reads.
    out.close();

    const CliRun run = cli(place.commandLine({"import", "receipt-entries"}, {file}), {}, inLocale("id_ID.UTF-8"));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Three rows from five lines: the break inside the first name does not start another record.
    QCOMPARE(run.out, QByteArray("imported 3 receipt entry rows\n"));
    // Unposted, with the line total set as a post of the grid sets it.
    QCOMPARE(place.rows("tbpenerimaan_"),
             (QStringList{"K001|Kain \"Putih\"\r\nlebar|F-1|PT. Sinar, Tekstil|2026-12-20|2.5|1000|2500|~",
                          "K002|Kain Blacu|F-2|CV. Maju Jaya|2026-12-21|3.5|12.25|42.875|~",
                          "B001|Benang|~|~|~|~|~|0|~"}));
    // An import fills the entry table only; the history gets its rows from a post.
    QVERIFY(place.rows("tbpenerimaan").isEmpty());

    // From standard input too; in a US English locale the same numbers read with ".", and a
    // comma (no decimal separator there) is refused.
    const QByteArray us = "Kode Barang,Tgl Barang Keluar,Banyak Barang Keluar\n"
                          "K001,12/20/2026,1.5\nK002,2026-01-31,2\n";
    // The date 12/20/2026 is month first here; read day first it would name a twentieth month.
    QCOMPARE(cli(place.commandLine({"import", "issue-entries"}, {"-"}), us, inLocale("en_US.UTF-8")).out,
             QByteArray("imported 2 issue entry rows\n"));
    QCOMPARE(place.rows("tbpengeluaran_", "\"Kode Barang\", \"Tgl Barang Keluar\", \"Banyak Barang Keluar\""),
             (QStringList{"K001|2026-12-20|1.5", "K002|2026-01-31|2"}));
    const CliRun comma = cli(place.commandLine({"import", "issue-entries"}, {"-"}),
                             "Kode Barang,Banyak Barang Keluar\nK003,\"1,5\"\n", inLocale("en_US.UTF-8"));
    // Refused data ends with 1, unlike a wrong argument, which ends with 2 as in
    // exportRangeToStdout().
    QCOMPARE(comma.exitCode, 1);
    QCOMPARE(comma.err, QStringLiteral("Line 2, field 'Banyak Barang Keluar': '1,5' is not a valid floating point "
                                       "value for field 'Banyak Barang Keluar'\n"));
}

// Carries the tables from a demo store to an empty one by way of files, each step in another
// locale: export in Indonesian, import in US English, export again in German. The second export
// must equal the first byte for byte, which holds only if no locale shapes the file.
void TstCsvTransfer::exportImportRoundTrip()
{
    SKIP_WITHOUT_LC_ALL();
    TestStore from, to;
    QCOMPARE(cli(from.commandLine({"create"}, {"--demo"})).exitCode, 0);
    // Created without the demo rows, because a stock import refuses an item that is in the stock
    // already.
    QCOMPARE(cli(to.commandLine({"create"})).exitCode, 0);
    const QDir dir(from.path());
    for (const QString table : {"stock", "receipt-entries", "issue-entries"}) {
        const QString file = dir.filePath(table + ".csv");
        const CliRun exported = cli(from.commandLine({"export", table}, {file}), {}, inLocale("id_ID.UTF-8"));
        QCOMPARE(exported.exitCode, 0);
        QVERIFY2(exported.out.startsWith("exported "), exported.out.constData());
        QCOMPARE(cli(to.commandLine({"import", table}, {file}), {}, inLocale("en_US.UTF-8")).exitCode, 0);
        // The same file again from the copy, in any locale.
        QCOMPARE(cli(to.commandLine({"export", table}, {"-"}), {}, inLocale("de_DE.UTF-8")).out, fileBytes(file));
    }
    // Compared without sorting, so the order of the rows has to survive too.
    // formulaTextsExportedInert() sorts first, as its rows are entered out of key order.
    for (const char *table : {"tbpersediaan", "tbpenerimaan_", "tbpengeluaran_"})
        QCOMPARE(to.rows(table), from.rows(table));
    // These 66 bytes reach just to the first letter of the fifth name. They show that the file
    // starts with the header itself, with no byte-order mark before it.
    QCOMPARE(fileBytes(dir.filePath("stock.csv")).left(66),
             QByteArray("Kode Barang,Nama Barang,Banyak Barang Masuk,Banyak Barang Keluar,S"));
}

// An export puts an apostrophe before a text that starts with = + - @, a tab, a carriage return or
// an apostrophe, and an import takes one such mark off again. The test goes in, out, in and out to
// show that no text changes on the way.
void TstCsvTransfer::formulaTextsExportedInert()
{
    SKIP_WITHOUT_LC_ALL();
    // Texts a spreadsheet would run (and one that starts with its text mark itself), a negative
    // quantity and one with three decimals.
    const QByteArray file = "Kode Barang,Nama Barang,Banyak Barang Masuk,Banyak Barang Keluar,Stock Akhir\n"
                            "=2+5,\"=HYPERLINK(\"\"x\"\")\",1.2340,0,1.2340\n"
                            "@A1,@SUM(A1:A9),2,0,2\n"
                            "+1,+62 21,3,4,-1\n"
                            "-x,\"\tTab\",0,0,0\n"
                            "Z5,\"\rCR\",0,0,0\n"
                            "''ab,'s-Gravenhage,0,0,0\n";
    TestStore from, to;
    QCOMPARE(cli(from.commandLine({"create"})).exitCode, 0);
    QCOMPARE(cli(to.commandLine({"create"})).exitCode, 0);
    const CliRun imported = cli(from.commandLine({"import", "stock"}, {"-"}), file, inLocale("id_ID.UTF-8"));
    QCOMPARE(imported.err, QString());
    QCOMPARE(from.rows("tbpersediaan", "\"Kode Barang\", \"Nama Barang\"").size(), 6);
    // The import turns "''ab" into "'ab" but leaves "'s-Gravenhage" whole: an apostrophe counts as
    // a mark only before a character that would need one.
    QVERIFY(from.rows("tbpersediaan", "\"Kode Barang\", \"Nama Barang\"").contains("'ab|'s-Gravenhage"));

    const CliRun exported = cli(from.commandLine({"export", "stock"}, {"-"}), {}, inLocale("id_ID.UTF-8"));
    QCOMPARE(exported.exitCode, 0);
    const QString text = QString::fromUtf8(exported.out);
    // Only texts are marked: the quantity -1 stays as it is. 1.234 is written 1.2340, since three
    // digits after the point could be read as thousands. The tab needs no quotes in a comma file,
    // the carriage return does.
    for (const char *line :
         {"'=2+5,\"'=HYPERLINK(\"\"x\"\")\",1.2340,0,1.2340\r\n", "'@A1,'@SUM(A1:A9),2,0,2\r\n",
          "'+1,'+62 21,3,4,-1\r\n", "'-x,'\tTab,0,0,0\r\n", "Z5,\"'\rCR\",0,0,0\r\n", "''ab,''s-Gravenhage,0,0,0\r\n"})
        QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
    const auto records = Csv::parse(text);
    // Starts after the header and looks at the two text columns only, as a quantity may rightly
    // begin with a minus. front() needs a text that is not empty, which every code and name here
    // is.
    for (size_t r = 1; r < records.size(); ++r) {
        for (const QString &value : records[r].fields.mid(0, 2))
            QVERIFY2(!QStringLiteral("=+-@\t\r").contains(value.front()), qPrintable(value));
    }

    // Back in, in another locale, to the very same texts, and out again byte for byte.
    QCOMPARE(cli(to.commandLine({"import", "stock"}, {"-"}), exported.out, inLocale("en_US.UTF-8")).err, QString());
    QStringList copied = to.rows("tbpersediaan"), original = from.rows("tbpersediaan");
    copied.sort();
    original.sort();
    QCOMPARE(copied, original); // the copy holds them in the export's key order
    // The second store, filled from the export, writes the same bytes in another locale, marks and
    // padded decimals included.
    QCOMPARE(cli(to.commandLine({"export", "stock"}, {"-"}), {}, inLocale("en_US.UTF-8")).out, exported.out);
}

void TstCsvTransfer::numbersReadOneWayOnly_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored"); // empty: refused
    for (const char *locale : {"id_ID.UTF-8", "en_US.UTF-8", "C"}) {
        // One separator with exactly three digits after it has two readings: 12.500 may be 12.5 or
        // 12500. Such a cell is refused in every locale, also where only one reading would be
        // usual.
        for (const char *cell : {"1.000", "1,000", "12.500"})
            QTest::addRow("%s %s", locale, cell) << locale << cell << "";
        // These have one reading everywhere: a point followed by one digit or by four, no
        // separator at all, or an exponent, where 1.5E3 is 1500.
        for (const auto &[cell, stored] :
             {std::pair{"2.5", "2.5"}, {"1000", "1000"}, {"1.5E3", "1500"}, {"1.0000", "1"}})
            QTest::addRow("%s %s", locale, cell) << locale << cell << stored;
    }
    // The decimal comma is taken in the Indonesian locale; importSpreadsheetFile() shows "1,5"
    // refused in US English.
    QTest::newRow("id_ID.UTF-8 2,5") << "id_ID.UTF-8" << "2,5" << "2.5";
    QTest::newRow("id_ID.UTF-8 1,2345") << "id_ID.UTF-8" << "1,2345" << "1.2345";
}

void TstCsvTransfer::numbersReadOneWayOnly()
{
    SKIP_WITHOUT_LC_ALL();
    QFETCH(QString, locale);
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"})).exitCode, 0);
    const QByteArray file = "Kode Barang,Harga\nK001,1\nK002,\"" + cell.toUtf8() + "\"\n";
    const CliRun run = cli(place.commandLine({"import", "receipt-entries"}, {"-"}), file, inLocale(locale));
    if (stored.isEmpty()) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("Line 3, field 'Harga': '" + cell + "' could mean "), qPrintable(run.err));
        QVERIFY2(run.err.endsWith(", without thousands separators.\n"), qPrintable(run.err));
        // The sound row for K001 must be gone as well, not just the one with the doubtful number.
        QVERIFY(place.rows("tbpenerimaan_").isEmpty());
    } else {
        QCOMPARE(run.err, QString());
        QCOMPARE(place.rows("tbpenerimaan_", "\"Harga\""), (QStringList{"1", stored}));
    }
}

void TstCsvTransfer::exportRangeToStdout()
{
    SKIP_WITHOUT_LC_ALL();
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    // Dates are stored year first, so the start of the text tells the month.
    const QStringList all = place.rows("tbpenerimaan", "\"Tgl.Penerimaan\"");
    qsizetype inFebruary = 0;
    for (const QString &date : all)
        inFebruary += date.startsWith("2026-02");
    // Rows are needed both inside and outside February; otherwise an export that ignored the
    // range, or one that gave nothing, could pass.
    QVERIFY(inFebruary > 0 && inFebruary < all.size());
    // ISO dates on the command line in every locale, the locale's own too.
    for (const auto &[locale, first, last] : {std::tuple{"id_ID.UTF-8", "2026-02-01", "28/02/2026"},
                                              std::tuple{"en_US.UTF-8", "2/1/2026", "2026-02-28"}}) {
        // "2/1/2026" means 1 February in US English. Taken day first it would be 2 January and let
        // January's rows in.
        const CliRun run = cli(place.commandLine({"export", "receipts"}, {"-", "--from", first, "--until", last}), {},
                               inLocale(locale));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const auto records = Csv::parse(QString::fromUtf8(run.out));
        // One more for the header. A line saying what was exported would count as a further
        // record, so this also shows that standard output carries the CSV alone.
        QCOMPARE(qsizetype(records.size()), inFebruary + 1);
        for (size_t r = 1; r < records.size(); ++r)
            QVERIFY(records[r].fields.at(4).startsWith("2026-02-"));
    }
    // The stock has no dates, so a range is a wrong argument, not refused data, and ends with 2.
    QCOMPARE(
        cli(place.commandLine({"export", "stock"}, {"-", "--from", "2026-01-01", "--until", "2026-01-02"})).exitCode,
        2);
}

void TstCsvTransfer::badLineRefusesWholeFile_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    // The receipt rows below build on this header and this sound line. Sound lines stand before
    // the bad one, so that a refusal also has to drop what was already read well.
    const QByteArray head = "Kode Barang,Nama Barang,Tgl.Penerimaan,Harga\n";
    const QByteArray good = "K001,Kain,2026-01-02,5\n";
    QTest::newRow("number") << "receipt-entries" << head + good + good + "K001,Kain,2026-01-02,5x\n"
                            << "Line 4, field 'Harga': '5x' is not a valid floating point value for field 'Harga'";
    // Written in the right form, but February has no such day.
    QTest::newRow("date that is no date") << "receipt-entries" << head + good + "K001,Kain,2026-02-30,5\n"
                                          << "Line 3, field 'Tgl.Penerimaan': '2026-02-30' is not a valid date.";
    QTest::newRow("text longer than the field")
        << "receipt-entries" << head + good + "K001,Kain Katun Putih Lebar 150 cm,2026-01-02,5\n"
        << "Line 3, field 'Nama Barang': 'Kain Katun Putih Lebar 150 cm' is longer than the 20 characters of field "
           "'Nama Barang'";
    QTest::newRow("line after a quoted line break")
        << "receipt-entries" << head + "K001,\"Kain\nPutih\",2026-01-02,5\nK001,Kain,2026-13-01,5\n"
        << "Line 4, field 'Tgl.Penerimaan': '2026-13-01' is not a valid date.";
    QTest::newRow("too few values") << "receipt-entries" << head + good + "K001,Kain\n"
                                    << "Line 3: 2 values where 4 are expected.";
    // The header is checked against the table the command names: this one suits receipts, not
    // issues.
    QTest::newRow("unknown field") << "issue-entries" << head
                                   << "Line 1: 'Tgl.Penerimaan' is no field of TPengeluaran_.";
    QTest::newRow("field named twice") << "stock" << QByteArray("Kode Barang,Kode Barang\nX,Y\n")
                                       << "Line 1: field 'Kode Barang' is named twice.";
    // K001 is in the demo stock; Z001 before it is new and must not stay.
    QTest::newRow("item in the stock") << "stock" << QByteArray("Kode Barang,Nama Barang\nZ001,Baru\nK001,Lama\n")
                                       << "Line 3, field 'Kode Barang': item 'K001' is in the stock already.";
    // Z001 is not in the demo stock, so the third row can clash only with the first row of the
    // same file.
    QTest::newRow("item twice in the file") << "stock" << QByteArray("Kode Barang\nZ001\nZ002\nZ001\n")
                                            << "Line 4, field 'Kode Barang': item 'Z001' is in the stock already.";
    // The byte E9 opens a longer UTF-8 sequence that the line break cuts off. The message names
    // the input, "-" for standard input, and no line.
    QTest::newRow("not UTF-8") << "stock" << QByteArray("Kode Barang\nZ\xE9\n") << "- is not UTF-8 text.";
    QTest::newRow("empty file") << "stock" << QByteArray() << "- has no header row.";
    // Bounds: a record past any row of the tables is refused as soon as it is, the refusal of
    // a long value quotes only its start; a NUL would cut the text in other tools; a stock row
    // without its item code is refused by its line like every other line.
    QTest::newRow("line longer than any record")
        << "receipt-entries" << head + good + "K001," + QByteArray(20000, 'x') + ",2026-01-02,5\n" + good
        << "Line 3: more than 10000 characters in one record.";
    // With 5,000 characters the record stays under the bound of 10,000 and gets as far as the
    // field's own check, which quotes 40 characters and an ellipsis.
    QTest::newRow("text far longer than the field")
        << "receipt-entries" << head + good + "K001," + QByteArray(5000, 'x') + ",2026-01-02,5\n"
        << "Line 3, field 'Nama Barang': '" + QString(40, u'x') + u'\u2026'
               + "' is longer than the 20 characters of field 'Nama Barang'";
    // The length of 24 bytes is given because the text would otherwise end at the NUL, after
    // "K001,ab".
    QTest::newRow("NUL in a text")
        << "receipt-entries" << head + good + QByteArray("K001,ab\0cd,2026-01-02,5\n", 24)
        << "Line 3, field 'Nama Barang': 'ab\\x00cd' holds a NUL character, which no text field keeps.";
    QTest::newRow("stock row without its item code")
        << "stock" << QByteArray("Kode Barang,Nama Barang\nZ001,Baru\n,Kosong\n")
        << "Line 3, field 'Kode Barang': a stock row needs an item code.";
    QTest::newRow("stock file without item codes") << "stock" << QByteArray("Nama Barang\nBaru\n")
                                                   << "Line 2, field 'Kode Barang': a stock row needs an item code.";
}

// Sends each bad file to a demo store and expects exit code 1, the one message and unchanged
// tables.
void TstCsvTransfer::badLineRefusesWholeFile()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    // The tables an import can write to, all compared afterwards, so that a row landing in the
    // wrong one shows too.
    const QStringList names{"tbpersediaan", "tbpenerimaan_", "tbpengeluaran_"};
    QList<QStringList> before;
    for (const QString &name : names)
        before << place.rows(name);

    const CliRun run = cli(place.commandLine({"import", table}, {"-"}), csv);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, message + u'\n');
    QVERIFY(run.out.isEmpty());
    // Whole rows are compared, not just their number, so a changed value would be seen as well.
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(place.rows(names.at(i)), before.at(i));
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TstCsvTransfer)
#include "tst_csvtransfer.moc"
