// Fuzzes the workbook reader of imports. The first byte of an input chooses the part it stands
// for (the sheet, the shared strings or the styles), the rest is that part's XML, packed with
// sound other parts into a workbook. Any workbook either reads or is refused with a StoreError;
// records that read start on growing rows, none shorter than the header, none past the bound of
// a record.
#include "Csv.h"
#include "StoreError.h"
#include "XlsxZip.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <zip.h>

namespace {

// Aborting, rather than returning an error, is what makes libFuzzer report the input and keep it.
[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "%s\n", what);
    abort();
}

// The opening tag only: each part built on it adds its own entries and the closing tag.
const char rels[] = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
// A macro, so that the compiler can join it to the string literals on either side.
#define RELATIONSHIP "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"

const QByteArray packageRels = QByteArray(rels)
                               + R"(<Relationship Id="rId1" Type=")" RELATIONSHIP
                                 R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const QByteArray workbook = R"(<workbook xmlns:r=")" RELATIONSHIP
                            R"("><workbookPr/><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray workbookRels =
    QByteArray(rels)
    + R"(<Relationship Id="rId1" Type=")" RELATIONSHIP R"(worksheet" Target="sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type=")" RELATIONSHIP R"(sharedStrings" Target="strings.xml"/>)"
      R"(<Relationship Id="rId3" Type=")" RELATIONSHIP R"(styles" Target="styles.xml"/></Relationships>)";
// Row 1 is the header, its cells naming shared strings 0 and 1. B2 has style 1, the second xf of
// the styles, whose format 164 is a date; 46000.5 is thus a day and its noon. Row 2 is one cell
// wider than the header.
const QByteArray sheet = R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v>)"
                         R"(</c></row><row r="2"><c r="A2" t="inlineStr"><is><t>K</t></is></c><c r="B2" s="1">)"
                         R"(<v>46000.5</v></c><c r="C2" t="b"><v>1</v></c></row></sheetData></worksheet>)";
const QByteArray strings = R"(<sst><si><t>Kode Barang</t></si><si><r><t>Tgl</t></r><rPh><t>x</t></rPh></si></sst>)";
const QByteArray styles = R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="d/m/yyyy"/></numFmts>)"
                          R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>)";

// Writes the workbook afresh at `path`, with `part` in place of the sheet (`which` 0), the strings
// (1) or the styles (2).
void pack(const QString &path, const QByteArray &part, int which)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        fail("cannot make the workbook");
    const std::pair<const char *, const QByteArray *> parts[] = {{"_rels/.rels", &packageRels},
                                                                 {"xl/workbook.xml", &workbook},
                                                                 {"xl/_rels/workbook.xml.rels", &workbookRels},
                                                                 {"xl/sheet1.xml", which == 0 ? &part : &sheet},
                                                                 {"xl/strings.xml", which == 1 ? &part : &strings},
                                                                 {"xl/styles.xml", which == 2 ? &part : &styles}};
    for (const auto &[name, bytes] : parts) {
        // The final 0 leaves the bytes owned by the caller. libzip reads them only in zip_close,
        // so `part` must live until then.
        zip_source_t *source = zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        if (!source || zip_file_add(archive, name, source, 0) < 0)
            fail("cannot add a part");
    }
    if (zip_close(archive) < 0)
        fail("cannot write the workbook");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // One directory serves the whole process; each input overwrites the same file in it.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.xlsx"));
    // A first byte of 4 gives 4 % 3 = 1, the shared strings. An input of one byte makes that part
    // empty.
    pack(path, QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)), data[0] % 3);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot open the workbook");
    // The constructor is inside too, since it may refuse the workbook. An exception of another
    // type escapes and ends the run as a finding.
    try {
        Xlsx::ZipReader reader(file, path);
        int line = 0;
        // -1 until the first record, the header, sets it.
        qsizetype width = -1;
        while (const std::optional<Csv::Record> record = reader.next()) {
            // Rows may be skipped (1, then 5) but not repeated, and the first must be at least 1.
            if (record->line <= line)
                fail("record rows do not grow");
            line = record->line;
            if (width < 0)
                width = record->fields.size();
            if (record->fields.size() < width)
                fail("a record is shorter than the header");
            // Joined with nothing between, so only the fields' own characters count.
            if (record->fields.join(QString()).size() > Csv::maxRecordLength)
                fail("a record is past the bound");
        }
    } catch (const StoreError &) {
    }
    return 0;
}
