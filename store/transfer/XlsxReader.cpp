// Reading the first sheet of a workbook, by hand over libzip as the writer is. Every part is read
// as a stream through QXmlStreamReader, which resolves no external entity; a document type
// declaration is refused outright, so no entity expands at all. Each part is counted against its
// bound as it unpacks, whatever the archive claims its size to be.
#include "XlsxZip.h"

#include "StoreError.h"
#include "TextForms.h"
#include "XlsxCells.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <vector>
#include <zip.h>

namespace Xlsx {

namespace {

using Token = QXmlStreamReader::TokenType;

// Shifting by 20 divides by 1048576 and drops the remainder: 16777216 bytes read "16 MiB".
QString mebibytes(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg(bytes >> 20);
}

// Throws in every case; callers rely on that and go straight on to use what they have just
// checked.
[[noreturn]] void refuse(const QString &source, const QString &why)
{
    throw StoreError(QStringLiteral("%1 is no readable workbook: %2").arg(source, why));
}

// One part of the package as XML tokens, unpacked a block at a time.
class PartStream {
public:
    PartStream(zip_t *archive, QString name, qint64 bound, const Bounds &bounds, const QString &source)
        : m_name(std::move(name)), m_source(source), m_bound(bound), m_runBound(bounds.textRunBytes)
    {
        const QByteArray encoded = m_name.toUtf8();
        zip_stat_t stat;
        if (zip_stat(archive, encoded.constData(), 0, &stat) < 0)
            refuse(source, QStringLiteral("it has no part %1").arg(m_name));
        // The size the archive declares only serves to refuse early, before anything is unpacked;
        // unpackMore() counts the real bytes.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(m_bound))
            tooLarge();
        m_file = zip_fopen(archive, encoded.constData(), 0);
        if (!m_file)
            cannotUnpack(QString::fromUtf8(zip_strerror(archive)));
    }
    // A constructor that throws has no destructor run after it, so m_file is an open file here.
    ~PartStream() { zip_fclose(m_file); }
    PartStream(const PartStream &) = delete;
    PartStream &operator=(const PartStream &) = delete;

    const QXmlStreamReader &xml() const { return m_xml; }
    QStringView name() const { return m_xml.name(); }
    QStringView attribute(QLatin1StringView name) const { return m_xml.attributes().value(name); }

    // Returns the next whole token, unpacking more of the part as the parser runs dry. Damage ends
    // in an exception and not in a token, so the loops of the callers need to test only for the
    // element or document end they wait for.
    Token next()
    {
        for (;;) {
            const Token token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral("a document type declaration, which no workbook needs"));
            if (!m_xml.hasError())
                return token;
            // Running out of input is an error the parser recovers from once addData() has given
            // it more, and the first call starts this way, with nothing fed yet. Any other error,
            // or a part that ends in mid-document, is final.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !unpackMore())
                fail(m_xml.errorString());
        }
    }

    // The text up to the end of the element whose start was the last token, unescaped.
    QString elementText()
    {
        // Text of nested elements is included, and the element's own end tag is consumed, so a
        // caller's loop does not see it.
        QString text;
        for (int depth = 1; depth > 0;) {
            const Token token = next();
            depth += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
            if (token == QXmlStreamReader::Characters)
                text += m_xml.text();
        }
        // Unescaped only once joined: the parser may hand over a text in several pieces, and an
        // escape could be split between two of them.
        return XlsxCells::unescaped(text);
    }
    void skipElement() { elementText(); }

    // The text of a string item (<si> of the shared strings, <is> of a cell) whose start was the
    // last token: its <t> elements, those of its phonetic runs left out.
    QString stringItem()
    {
        // Rich text spreads over runs: <si><r><t>ab</t></r><r><t>cd</t></r></si> gives "abcd". The
        // depth follows <r> and other wrappers only, since elementText() and skipElement() consume
        // the end tags of <t> and <rPh> themselves.
        QString text;
        for (int depth = 1; depth > 0;) {
            const Token token = next();
            if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::StartElement) {
                if (name() == u"t")
                    text += elementText();
                else if (name() == u"rPh")
                    skipElement();
                else
                    ++depth;
            }
        }
        return text;
    }

    [[noreturn]] void fail(const QString &why) const
    {
        refuse(m_source, QStringLiteral("part %1, line %2: %3").arg(m_name).arg(m_xml.lineNumber()).arg(why));
    }

private:
    [[noreturn]] void cannotUnpack(const QString &why) const
    {
        refuse(m_source, QStringLiteral("part %1 cannot be unpacked: %2").arg(m_name, why));
    }

    [[noreturn]] void tooLarge() const
    {
        refuse(m_source, QStringLiteral("part %1 unpacks to more than %2").arg(m_name, mebibytes(m_bound)));
    }

    // False at the end of the part.
    bool unpackMore()
    {
        char block[1 << 16];
        const zip_int64_t got = zip_fread(m_file, block, sizeof block);
        if (got < 0)
            cannotUnpack(QString::fromUtf8(zip_file_strerror(m_file)));
        if (got == 0)
            return false;
        m_unpacked += got;
        // Tested after each block and before the parser gets it, so at most one block of 64 KiB is
        // unpacked past the bound.
        if (m_unpacked > m_bound)
            tooLarge();
        // A text or tag so long that the reader would hold it whole is refused before it is.
        for (zip_int64_t i = 0; i < got; ++i) {
            // The run carries over from block to block, since a long text may span many of them.
            // The inside of a tag counts as well, which bounds its attributes.
            m_run = block[i] == '<' || block[i] == '>' ? 0 : m_run + 1;
            if (m_run > m_runBound)
                refuse(m_source, QStringLiteral("part %1 holds more than %2 of text without markup")
                                     .arg(m_name, mebibytes(m_runBound)));
        }
        // The QByteArray takes a copy, so the parser keeps no pointer into the block on the stack.
        m_xml.addData(QByteArray(block, qsizetype(got)));
        return true;
    }

    QString m_name;
    QString m_source;
    qint64 m_bound;
    qint64 m_runBound;
    zip_file_t *m_file = nullptr;
    QXmlStreamReader m_xml;
    // Bytes unpacked so far, held against m_bound.
    qint64 m_unpacked = 0;
    // Bytes since the last '<' or '>', held against m_runBound.
    qint64 m_run = 0;
};

// Keeps the slash, so that a name can be appended as it is: "xl/workbook.xml" gives "xl/", and a
// part at the root gives an empty text.
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// The targets of a part's relationships by the last word of their type ("worksheet", "styles").
struct Relationships {
    // Finds the first sheet, whose entry in the workbook gives an id.
    QHash<QString, QString> targetById;
    // For parts a workbook has one of. Of several relationships with one type the last stays, so
    // worksheets cannot be looked up here.
    QHash<QString, QString> targetByType;
};

Relationships relationshipsOf(zip_t *archive, const QString &part, const Bounds &bounds, const QString &source)
{
    const QString folder = folderOf(part);
    // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels"; an empty part
    // name gives "_rels/.rels", those of the package itself.
    PartStream rels(archive, folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels"),
                    bounds.heldPartBytes, bounds, source);
    Relationships found;
    for (Token token; (token = rels.next()) != QXmlStreamReader::EndDocument;) {
        // An external target is an address outside the archive, not a part that could be opened.
        if (token != QXmlStreamReader::StartElement || rels.name() != u"Relationship"
            || rels.attribute(QLatin1StringView("TargetMode")) == u"External")
            continue;
        const QString target = rels.attribute(QLatin1StringView("Target")).toString();
        // Archive names have no leading slash, so an absolute target loses its own. A relative one
        // starts at the folder of the part: "worksheets/sheet1.xml" from "xl/" becomes
        // "xl/worksheets/sheet1.xml", and cleanPath() resolves any "..".
        const QString resolved = target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(folder + target);
        const QStringView type = rels.attribute(QLatin1StringView("Type"));
        found.targetById.insert(rels.attribute(QLatin1StringView("Id")).toString(), resolved);
        found.targetByType.insert(type.mid(type.lastIndexOf(u'/') + 1).toString(), resolved);
    }
    return found;
}

// Whether a number format shows a date: one of the built-in date formats, or a format of its own
// that writes a day or a year outside its quoted texts, escapes and bracketed parts.
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    // A format such as yyyy-mm-dd is found by its y. In [Red]0.00 the d stands in brackets and in
    // "day" 0 between quotes, so neither counts. The letter m is no sign of a date, as it also
    // stands for minutes: a custom hh:mm stays a number.
    bool quoted = false, bracketed = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\')
            ++i;
        else if (c == u'[' || c == u']')
            bracketed = c == u'[';
        else if (c == u';')
            break; // the format of positive numbers decides
        else if (!bracketed && (c == u'd' || c == u'y'))
            return true;
    }
    return false;
}

// Which cell formats (by their place in cellXfs) show dates.
std::vector<bool> dateStyles(zip_t *archive, const QString &part, const Bounds &bounds, const QString &source)
{
    PartStream styles(archive, part, bounds.heldPartBytes, bounds, source);
    QHash<int, QString> codes;
    std::vector<int> formats;
    // Elements named xf also occur outside cellXfs, in cellStyleXfs. Counting those would shift
    // the places that the cells' style numbers refer to.
    bool inCellFormats = false;
    for (Token token; (token = styles.next()) != QXmlStreamReader::EndDocument;) {
        if (token == QXmlStreamReader::EndElement && styles.name() == u"cellXfs")
            inCellFormats = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const int id = styles.attribute(QLatin1StringView("numFmtId")).toInt();
        if (styles.name() == u"numFmt")
            codes.insert(id, styles.attribute(QLatin1StringView("formatCode")).toString());
        else if (styles.name() == u"cellXfs")
            inCellFormats = true;
        else if (inCellFormats && styles.name() == u"xf")
            formats.push_back(id);
    }
    // Decided after the whole part is read, so a format code may stand anywhere in it. An id
    // without a code of its own looks up an empty text, and then only the built-in ids can make it
    // a date.
    std::vector<bool> dates;
    for (const int id : formats)
        dates.push_back(isDateFormat(id, codes.value(id)));
    return dates;
}

// Cells refer to a string by its place in this list, so an item without text is kept as an empty
// string to hold its place.
QStringList sharedStrings(zip_t *archive, const QString &part, const Bounds &bounds, const QString &source)
{
    PartStream strings(archive, part, bounds.heldPartBytes, bounds, source);
    QStringList found;
    for (Token token; (token = strings.next()) != QXmlStreamReader::EndDocument;) {
        if (token == QXmlStreamReader::StartElement && strings.name() == u"si")
            found << strings.stringItem();
    }
    return found;
}

} // namespace

// What the constructor leaves for next(): the sheet, open as a stream, and the tables its cells
// refer to.
struct ZipReader::Impl {
    QString source;
    zip_t *archive = nullptr;
    bool system1904 = false;
    QStringList strings;
    // Indexed by a cell's style number; empty when the workbook has no styles part.
    std::vector<bool> dates;
    std::unique_ptr<PartStream> sheet;
    // Starts at 0, so a first row without a number becomes row 1.
    int lastRow = 0;
    // Number of fields in the first row returned; -1 until there is one.
    qsizetype headerWidth = -1;

    ~Impl()
    {
        // The stream reads from the archive and has to be closed before it. Left to the member's
        // own destruction, it would be closed only after this body has discarded the archive.
        sheet.reset();
        if (archive)
            zip_discard(archive);
    }
    QString cellText(int row, const QString &reference, QStringView type, int style);
};

// Follows the package from part to part: its relationships name the workbook, the workbook gives
// the id of its first sheet, and the workbook's relationships turn that id into a part. Date
// styles and shared strings are read whole before the sheet is opened, because next() needs them
// for the cells it streams. If a step throws, Impl already exists and its destructor closes the
// archive.
ZipReader::ZipReader(QFile &file, QString source, Bounds bounds) : m(std::make_unique<Impl>())
{
    m->source = std::move(source);
    // Opened again by its name: libzip reads through a file of its own.
    int code = 0;
    // ZIP_RDONLY keeps libzip from changing the file, and ZIP_CHECKCONS has it refuse an archive
    // whose records contradict each other.
    m->archive = zip_open(QFile::encodeName(file.fileName()).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m->archive)
        refuse(m->source, XlsxCells::zipErrorText(code));
    const Relationships package = relationshipsOf(m->archive, QString(), bounds, m->source);
    const QString workbookPart = package.targetByType.value(QStringLiteral("officeDocument"));
    if (workbookPart.isEmpty())
        refuse(m->source, QStringLiteral("it names no workbook part"));
    QString sheetId;
    {
        PartStream workbook(m->archive, workbookPart, bounds.heldPartBytes, bounds, m->source);
        // Stops at the first sheet. The date system is known by then, since workbookPr stands
        // before the sheets in a workbook part.
        for (Token token; sheetId.isEmpty() && (token = workbook.next()) != QXmlStreamReader::EndDocument;) {
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (workbook.name() == u"workbookPr") {
                const QStringView date1904 = workbook.attribute(QLatin1StringView("date1904"));
                m->system1904 = date1904 == u"1" || date1904 == u"true";
            } else if (workbook.name() == u"sheet") {
                // The relationship id is the "id" attribute that has a namespace. It is matched by
                // that and not by a fixed prefix or namespace address, since the prefix is the
                // producer's choice and the address differs between the strict and the
                // transitional form of the format.
                for (const QXmlStreamAttribute &attribute : workbook.xml().attributes()) {
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        sheetId = attribute.value().toString();
                }
                if (sheetId.isEmpty())
                    workbook.fail(QStringLiteral("a sheet without its relationship"));
            }
        }
    }
    const Relationships parts = relationshipsOf(m->archive, workbookPart, bounds, m->source);
    const QString sheetPart = parts.targetById.value(sheetId);
    // Also met when the sheet's id has no relationship to go with it.
    if (sheetId.isEmpty() || sheetPart.isEmpty())
        refuse(m->source, QStringLiteral("it has no sheet"));
    // Both parts are optional. Without styles no numeric cell becomes a date; without shared
    // strings a cell that refers to one is refused in cellText().
    if (const QString styles = parts.targetByType.value(QStringLiteral("styles")); !styles.isEmpty())
        m->dates = dateStyles(m->archive, styles, bounds, m->source);
    if (const QString strings = parts.targetByType.value(QStringLiteral("sharedStrings")); !strings.isEmpty())
        m->strings = sharedStrings(m->archive, strings, bounds, m->source);
    // Stays open for next(), under the larger bound meant for sheets, as its rows are not held
    // together.
    m->sheet = std::make_unique<PartStream>(m->archive, sheetPart, bounds.sheetBytes, bounds, m->source);
}

// Defined here, where Impl is complete and can be deleted.
ZipReader::~ZipReader() = default;

// Called with the cell's start tag as the last token, and reads through its end tag on every path
// that returns. An empty result means a blank cell.
QString ZipReader::Impl::cellText(int row, const QString &reference, QStringView type, int style)
{
    if (type == u"inlineStr") {
        QString text;
        // The helpers consume each child element whole, so the first end tag seen here is the
        // cell's own.
        for (Token token; (token = sheet->next()) != QXmlStreamReader::EndElement;) {
            if (token == QXmlStreamReader::StartElement && sheet->name() == u"is")
                text += sheet->stringItem();
            else if (token == QXmlStreamReader::StartElement)
                sheet->skipElement();
        }
        return text;
    }
    QString value;
    for (Token token; (token = sheet->next()) != QXmlStreamReader::EndElement;) {
        if (token == QXmlStreamReader::StartElement) {
            const bool isValue = sheet->name() == u"v";
            const QString text = sheet->elementText(); // a formula's text is left for its value
            if (isValue)
                value = text;
        }
    }
    // A formula's text and an error such as #N/A are passed on as they stand. An empty value is a
    // blank cell whatever its type says.
    if (value.isEmpty() || type == u"str" || type == u"e")
        return value;
    // Does not return, since fail() throws: the lines after each call count on a valid index,
    // boolean or number.
    const auto damaged = [&](const QString &what) {
        sheet->fail(QStringLiteral("row %1, cell %2 holds %3").arg(row).arg(reference, what));
    };
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        // Places count from 0, so with 3 strings 0 to 2 are valid.
        if (!ok || index < 0 || index >= strings.size())
            damaged(QStringLiteral("shared string %1 of %2").arg(value).arg(strings.size()));
        return strings.at(index);
    }
    if (type == u"b") {
        if (value != u"0" && value != u"1")
            damaged(QStringLiteral("'%1' as a boolean").arg(value));
        return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    // Drops the 9 characters of the time: "2026-12-20T00:00:00" becomes "2026-12-20".
    if (type == u"d") // an ISO date and time; midnight is a plain date
        return value.endsWith(QLatin1String("T00:00:00")) ? value.left(value.size() - 9) : value;
    bool ok = false;
    // The file writes numbers with a decimal point whatever the user's locale is. The test for a
    // finite number is needed because "inf" and "nan" convert without an error.
    const double number = QLocale::c().toDouble(value, &ok);
    if (!ok || !std::isfinite(number))
        damaged(QStringLiteral("'%1' as a number").arg(value));
    // A cell without a style has -1 here, and a style number past the list counts as no date. A
    // number too far out for a date falls through and is given as a number.
    if (style >= 0 && size_t(style) < dates.size() && dates[size_t(style)]) {
        if (const QString iso = XlsxCells::isoOfSerial(number, system1904); !iso.isEmpty())
            return iso;
    }
    // The shortest text of the very double, written so that no locale can read it another way.
    return TextForms::unambiguousNumber(QString::number(number, 'g', QLocale::FloatingPointShortest));
}

// Streams up to the next row with a value and turns it into a record, keeping only lastRow and
// headerWidth from one call to the next. The sheet can be read through once, as the stream does
// not go back.
std::optional<Csv::Record> ZipReader::next()
{
    PartStream &sheet = *m->sheet;
    for (Token token; (token = sheet.next()) != QXmlStreamReader::EndDocument;) {
        if (token != QXmlStreamReader::StartElement || sheet.name() != u"row")
            continue;
        bool ok = false;
        const int row = sheet.attribute(QLatin1StringView("r")).toInt(&ok);
        const int previous = m->lastRow;
        // The row number is optional in the file; a row without one follows the row before it.
        // Rows may be left out: 5 after 2 is in order.
        m->lastRow = ok ? row : previous + 1;
        if (m->lastRow < 1 || m->lastRow > XlsxCells::maxRows)
            sheet.fail(QStringLiteral("row %1 is no row of a sheet").arg(m->lastRow));
        // A sheet holds its rows in order, each once: a row again would be imported twice.
        if (m->lastRow <= previous)
            sheet.fail(QStringLiteral("row %1 comes after row %2").arg(m->lastRow).arg(previous));
        Csv::Record record{m->lastRow, {}};
        qsizetype characters = 0;
        int column = -1;
        // Cells and other children are read to their end tags inside the loop, so the end tag that
        // stops it is the row's.
        while ((token = sheet.next()) != QXmlStreamReader::EndElement) {
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (sheet.name() != u"c") {
                sheet.skipElement();
                continue;
            }
            const QString reference = sheet.attribute(QLatin1StringView("r")).toString();
            const QString type = sheet.attribute(QLatin1StringView("t")).toString();
            const int style = sheet.attribute(QLatin1StringView("s")).toInt(&ok);
            // A cell without a reference stands right of the one before it: column 0 at the start
            // of a row, column 3 after "C1".
            if (reference.isEmpty())
                ++column;
            else if (const std::optional<int> named = XlsxCells::columnOfReference(reference))
                column = *named;
            else
                sheet.fail(QStringLiteral("row %1, cell '%2' is no cell of a sheet").arg(record.line).arg(reference));
            // A named column is already within the limit; this stops a row of unnamed cells from
            // counting past it.
            if (column >= XlsxCells::maxColumns)
                sheet.fail(QStringLiteral("row %1 has more than %2 cells").arg(record.line).arg(XlsxCells::maxColumns));
            // Called for every cell, blank ones too, because it moves the stream past the cell's
            // end tag.
            const QString text = m->cellText(record.line, reference, type, ok ? style : -1);
            if (text.isEmpty())
                continue;
            characters += text.size();
            // The lengths of all values in the row are added up, and the limit is tested before
            // the value that exceeds it goes into the record.
            if (characters > Csv::maxRecordLength)
                throw StoreError(Csv::longRecordMessage(record.line));
            // Fills the gap left by blank cells: with "C1" as the first value, fields 0 and 1 are
            // made empty and the text goes into field 2.
            while (record.fields.size() <= column)
                record.fields << QString();
            record.fields[column] = text;
        }
        if (record.fields.isEmpty())
            continue; // a row of formats only, as a spreadsheet saves it
        // The first row with a value sets the width. With a header of 5 fields a row of 3 gets 2
        // empty ones, while a longer row keeps its extra fields.
        if (m->headerWidth < 0)
            m->headerWidth = record.fields.size();
        while (record.fields.size() < m->headerWidth)
            record.fields << QString(); // blank cells at the end of a row are not written
        return record;
    }
    return std::nullopt;
}

} // namespace Xlsx
