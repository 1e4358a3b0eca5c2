// Writing a workbook. Written by hand over libzip: Debian has no library for C or C++ that writes
// the format. Rows go to a temporary file as they come, so a table of any length costs the memory
// of one row; the widths of the columns, which the sheet names before its rows, are known only at
// the end, when the sheet's part is put together.
#include "XlsxZip.h"

#include "StoreError.h"
#include "XlsxCells.h"

#include <QTemporaryFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <vector>
#include <zip.h>

namespace Xlsx {

namespace {

// The cell formats of styles.xml below, by their place in its cellXfs.
enum Style { Header = 1, Date = 2, Lines = 3 };

const char contentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

const char packageRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

const char workbookRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
    R"(Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" )"
    R"(Target="styles.xml"/>)"
    R"(</Relationships>)";

// Plain cells, the bold header, dates in ISO form (which reads the same in every locale), and
// texts of several lines, wrapped at their line breaks so that the row grows to show them.
const char styles[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                      "\n"
                      R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                      R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd"/></numFmts>)"
                      R"(<fonts count="2"><font><sz val="10"/><name val="Arial"/></font>)"
                      R"(<font><b/><sz val="10"/><name val="Arial"/></font></fonts>)"
                      R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
                      R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
                      R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
                      R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
                      R"(<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
                      R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
                      R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
                      R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1">)"
                      R"(<alignment vertical="top" wrapText="1"/></xf></cellXfs>)"
                      R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
                      R"(</styleSheet>)";

QByteArray workbook(const QString &sheetName)
{
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                             "\n"
                             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                             R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                             R"(<sheets><sheet name=")")
           + sheetName.left(31).toHtmlEscaped().toUtf8()
           + QByteArrayLiteral(R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)");
}

// The characters of the longest line of `text`, a character outside the BMP counted once.
int longestLine(const QString &text)
{
    int longest = 0, line = 0;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r')
            line = 0;
        else if (!c.isLowSurrogate())
            longest = std::max(longest, ++line);
    }
    return longest;
}

// The lines of `text`, CRLF, CR and LF each ending one.
int lineCount(const QString &text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n' || (text.at(i) == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n')))
            ++lines;
    }
    return lines;
}

// A text node; a carriage return is written as a character reference, which XML keeps where it
// turns a written one into a line feed.
void writeText(QXmlStreamWriter &xml, const QString &text)
{
    const QStringList pieces = XlsxCells::escaped(text).split(u'\r');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(pieces.at(i));
    }
}

} // namespace

struct ZipWriter::Impl {
    QString path;
    QByteArray workbook;
    QTemporaryFile rows;
    QXmlStreamWriter xml;
    std::vector<int> widths; // characters, by column
    int rowCount = 0;

    [[noreturn]] void fail(const QString &why) const
    {
        throw StoreError(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    void widen(size_t column, int characters)
    {
        if (widths.size() <= column)
            widths.resize(column + 1);
        widths[column] = std::max(widths[column], characters);
    }
    QByteArray sheetStart() const;
};

ZipWriter::ZipWriter(QString path, const QString &sheetName) : m(std::make_unique<Impl>())
{
    m->path = std::move(path);
    m->workbook = workbook(sheetName);
    if (!m->rows.open())
        m->fail(m->rows.errorString());
    m->xml.setDevice(&m->rows);
    m->xml.writeStartElement(QStringLiteral("sheetData"));
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::addRow(const QList<QVariant> &cells)
{
    QXmlStreamWriter &xml = m->xml;
    const QString row = QString::number(++m->rowCount);
    xml.writeStartElement(QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("r"), row);
    // A row of texts of several lines is as high as its longest, which spreadsheets do not work
    // out themselves on opening (12.75 points a line of the 10-point face).
    int lines = 1;
    for (const QVariant &cell : cells) {
        if (cell.typeId() == QMetaType::QString)
            lines = std::max(lines, lineCount(cell.toString()));
    }
    if (lines > 1) {
        xml.writeAttribute(QStringLiteral("ht"), QString::number(12.75 * lines));
        xml.writeAttribute(QStringLiteral("customHeight"), QStringLiteral("1"));
    }
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const QVariant &cell = cells.at(c);
        if (!cell.isValid() || cell.isNull())
            continue;
        xml.writeStartElement(QStringLiteral("c"));
        xml.writeAttribute(QStringLiteral("r"), XlsxCells::columnName(int(c)) + row);
        const std::optional<qint64> serial =
            cell.typeId() == QMetaType::QDate ? XlsxCells::serialOfDate(cell.toDate()) : std::nullopt;
        if (cell.typeId() == QMetaType::Double) {
            // The shortest text that reads back as the very same double.
            const QString number = QString::number(cell.toDouble(), 'g', QLocale::FloatingPointShortest);
            xml.writeTextElement(QStringLiteral("v"), number);
            m->widen(size_t(c), int(number.size()));
        } else if (serial) {
            xml.writeAttribute(QStringLiteral("s"), QString::number(Date));
            xml.writeTextElement(QStringLiteral("v"), QString::number(*serial));
            m->widen(size_t(c), 10);
        } else {
            // Text, and a date the 1900 date system cannot hold (before March 1900) in ISO form.
            const QString text =
                cell.typeId() == QMetaType::QDate ? cell.toDate().toString(Qt::ISODate) : cell.toString();
            xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            if (m->rowCount == 1)
                xml.writeAttribute(QStringLiteral("s"), QString::number(Header));
            else if (lineCount(text) > 1)
                xml.writeAttribute(QStringLiteral("s"), QString::number(Lines));
            xml.writeStartElement(QStringLiteral("is"));
            xml.writeStartElement(QStringLiteral("t"));
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            writeText(xml, text);
            xml.writeEndElement();
            xml.writeEndElement();
            m->widen(size_t(c), longestLine(text) + (m->rowCount == 1 ? 1 : 0)); // bold is wider
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    if (xml.hasError())
        m->fail(m->rows.errorString());
}

QByteArray ZipWriter::Impl::sheetStart() const
{
    QByteArray start = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                       "\n"
                       R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                       R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)"
                       R"(<sheetViews><sheetView workbookViewId="0">)"
                       R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
                       R"(</sheetView></sheetViews>)";
    if (!widths.empty()) {
        start += "<cols>";
        for (size_t c = 0; c < widths.size(); ++c) {
            // A character more than the widest text, within reason for a long one.
            const int width = std::clamp(widths[c] + 2, 8, 60);
            start +=
                QStringLiteral(R"(<col min="%1" max="%1" width="%2" customWidth="1"/>)").arg(c + 1).arg(width).toUtf8();
        }
        start += "</cols>";
    }
    return start;
}

void ZipWriter::commit()
{
    m->xml.writeEndElement();
    if (m->xml.hasError() || !m->rows.flush() || !m->rows.seek(0))
        m->fail(m->rows.errorString());
    QTemporaryFile sheet;
    if (!sheet.open() || sheet.write(m->sheetStart()) < 0)
        m->fail(sheet.errorString());
    while (!m->rows.atEnd()) {
        const QByteArray block = m->rows.read(1 << 16);
        if (block.isEmpty() || sheet.write(block) != block.size())
            m->fail(sheet.errorString());
    }
    // Printed across on A4, every column on the page, as many pages down as the rows need.
    if (sheet.write(R"(<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>)"
                    "</worksheet>")
            < 0
        || !sheet.flush())
        m->fail(sheet.errorString());

    // libzip writes the archive beside `path` and renames it into place when it is whole.
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(m->path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        m->fail(XlsxCells::zipErrorText(code));
    // zlib's own default level: libzip's strongest one takes four times as long for a file 5% smaller.
    const auto add = [&](const char *name, zip_source_t *source) {
        const zip_int64_t index = source ? zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) < 0) {
            if (source && index < 0)
                zip_source_free(source);
            const QString why = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            m->fail(why);
        }
    };
    const auto buffer = [&](const QByteArray &bytes) {
        return zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    };
    // [Content_Types].xml first, where file-type guessers look for it.
    const QByteArray parts[] = {contentTypes, packageRelationships, m->workbook, workbookRelationships, styles};
    add("[Content_Types].xml", buffer(parts[0]));
    add("_rels/.rels", buffer(parts[1]));
    add("xl/workbook.xml", buffer(parts[2]));
    add("xl/_rels/workbook.xml.rels", buffer(parts[3]));
    add("xl/styles.xml", buffer(parts[4]));
    add("xl/worksheets/sheet1.xml", zip_source_file(archive, QFile::encodeName(sheet.fileName()).constData(), 0, -1));
    if (zip_close(archive) < 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        m->fail(why);
    }
}

} // namespace Xlsx
