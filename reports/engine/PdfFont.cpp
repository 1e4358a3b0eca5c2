// Glyphs keep their indexes in the subset (HarfBuzz's retained glyph ids), so the page text
// shows them by index (Identity-H) and needs no table of its own from codes to glyphs. A
// face whose outlines are TrueType goes in as FontFile2, one with CFF outlines as the OpenType
// file itself (FontFile3, PDF 1.6). The face's tables are read through Qt, the same file Qt
// laid the text out with, and put together into a font file for HarfBuzz. Qt gives no tables
// of a Type 1 face (fontconfig offers the designs' Bookman as one): its glyphs go in as their
// outlines, a PDF Type 3 font, codes given in the order the glyphs are first shown.
#include "PdfFont.h"

#include "PdfFile.h"
#include "ReportError.h"

#include <QPainterPath>
#include <QtEndian>
#include <algorithm>
#include <hb-subset.h>
#include <hb.h>
#include <memory>

namespace {

// The tables a PDF reader needs to draw the glyphs and a text extractor to read them.
constexpr const char *kTables[] = {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "CFF ", "OS/2", "post", "cmap"};

QRawFont atThousand(const QRawFont &face)
{
    QRawFont f = face;
    f.setPixelSize(1000);
    return f;
}

template <typename T, void (*Destroy)(T *)>
struct HbDeleter {
    void operator()(T *p) const { Destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using SubsetInput = std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

hb_tag_t tag(const char *name)
{
    return hb_tag_from_string(name, 4);
}

QByteArray postscriptName(const QRawFont &face)
{
    QByteArray name;
    const QString style = face.styleName();
    for (const QChar c : face.familyName() + (style.isEmpty() || style == u"Regular" ? QString() : u'-' + style))
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-')
            name += char(c.unicode());
    return name.isEmpty() ? QByteArray("Font") : name;
}

// Six capitals naming the subset, as readers expect before a subset font's name.
QByteArray subsetTag(const QList<quint32> &glyphs, int number)
{
    size_t h = qHash(number);
    for (const quint32 glyph : glyphs)
        h ^= qHash(glyph) + 0x9e3779b9 + (h << 6) + (h >> 2);
    QByteArray tag;
    for (int i = 0; i < 6; ++i, h /= 26)
        tag += char('A' + h % 26);
    return tag;
}

void appendHex(QByteArray &out, quint32 value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

QByteArray utf16Hex(char32_t c)
{
    QByteArray hex;
    for (const QChar unit : QString::fromUcs4(&c, 1))
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// Maps each code shown to its character; readers take a text's characters from here.
QByteArray toUnicodeCMap(const QHash<quint32, char32_t> &characters, int codeDigits)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<"
                      + QByteArray(codeDigits, '0') + "> <" + QByteArray(codeDigits, 'F') + ">\nendcodespacerange\n";
    QList<quint32> glyphs = characters.keys();
    std::sort(glyphs.begin(), glyphs.end());
    for (qsizetype at = 0; at < glyphs.size(); at += 100) { // a block holds at most 100
        const qsizetype n = std::min<qsizetype>(100, glyphs.size() - at);
        cmap += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype i = at; i < at + n; ++i) {
            cmap += '<';
            appendHex(cmap, glyphs[i], codeDigits);
            cmap += "> <" + utf16Hex(characters.value(glyphs[i])) + ">\n";
        }
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
}

} // namespace

PdfFont::PdfFont(const QRawFont &face, int number)
    : m_face(atThousand(face)), m_identity(face.fontTable("head")), m_number(number),
      m_outlinesInCff(!face.fontTable("CFF ").isEmpty())
{
    if (m_identity.size() < 54)
        m_identity.clear();
    else
        use(0, {}); // the subset keeps the missing glyph's box as readers expect
}

bool PdfFont::isFace(const QRawFont &font) const
{
    return font.familyName() == m_face.familyName() && font.styleName() == m_face.styleName()
           && font.fontTable("head") == m_identity;
}

void PdfFont::appendCode(std::string &out, quint32 glyph, QStringView text)
{
    const Glyph &used = use(glyph, text);
    // Bytes as they are, in a literal string: half the size of hex digits. A string's own
    // delimiters and escape are escaped, and a carriage return, which a reader would take
    // for a line end and turn into a line feed.
    const auto appendByte = [&](uchar byte) {
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        if (byte == '\r')
            out += "\\r";
        else
            out += char(byte);
    };
    if (!m_identity.isEmpty())
        appendByte(uchar(glyph >> 8));
    appendByte(uchar(m_identity.isEmpty() ? used.code : glyph));
}

const PdfFont::Glyph &PdfFont::use(quint32 glyph, QStringView text)
{
    if (glyph >= m_glyphs.size())
        m_glyphs.resize(std::size_t(glyph) + 1);
    Glyph &entry = m_glyphs[glyph];
    if (entry.used)
        return entry;
    if (m_identity.isEmpty()) {
        if (m_byCode.size() == 256)
            throw ReportError(QStringLiteral("The font '%1' shows more than 256 glyphs, too many for a PDF file")
                                  .arg(m_face.familyName()));
        entry.code = quint8(m_byCode.size());
        m_byCode.append(glyph);
    }
    entry.used = true;
    entry.advance = m_face.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics).value(0).x();
    // The character whose own glyph it is: a text is shaped one glyph per character but for
    // ligatures, which then read back as nothing.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n).toString();
        i += n - 1;
        const QList<quint32> own = m_face.glyphIndexesForString(character);
        if (own.size() == 1 && own.first() == glyph) {
            m_characters.insert(m_identity.isEmpty() ? quint32(entry.code) : glyph, character.toUcs4().value(0));
            break;
        }
    }
    return entry;
}

QList<quint32> PdfFont::usedGlyphs() const
{
    QList<quint32> glyphs;
    for (std::size_t g = 0; g < m_glyphs.size(); ++g)
        if (m_glyphs[g].used)
            glyphs.append(quint32(g));
    return glyphs;
}

QByteArray PdfFont::subsetProgram() const
{
    hb_face_t *builder = hb_face_builder_create();
    for (const char *name : kTables) {
        const QByteArray table = m_face.fontTable(name);
        if (!table.isEmpty())
            hb_face_builder_add_table(
                builder, tag(name),
                Blob(hb_blob_create(table.constData(), uint(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr))
                    .get());
    }
    const Blob whole(hb_face_reference_blob(builder));
    hb_face_destroy(builder);
    const Face face(hb_face_create(whole.get(), 0));
    const SubsetInput input(hb_subset_input_create_or_fail());
    if (!input)
        throw ReportError(QStringLiteral("Cannot put the font '%1' into a PDF file").arg(m_face.familyName()));
    for (const quint32 glyph : usedGlyphs())
        hb_set_add(hb_subset_input_glyph_set(input.get()), glyph);
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    const Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        throw ReportError(QStringLiteral("Cannot put the font '%1' into a PDF file").arg(m_face.familyName()));
    const Blob program(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char *data = hb_blob_get_data(program.get(), &length);
    return QByteArray(data, length);
}

void PdfFont::write(PdfFile &file) const
{
    const QByteArray name = '/' + subsetTag(usedGlyphs(), m_number) + '+' + postscriptName(m_face);
    if (m_identity.isEmpty())
        writeOutlines(file, name);
    else
        writeComposite(file, name);
}

void PdfFont::writeOutlines(PdfFile &file, const QByteArray &name) const
{
    const int encoding = file.reserve(), descriptor = file.reserve(), toUnicode = file.reserve();
    QByteArray widths, differences, procedures;
    QRectF box;
    for (qsizetype code = 0; code < m_byCode.size(); ++code) {
        const quint32 glyph = m_byCode[code];
        const QPainterPath outline = m_face.pathForGlyph(glyph);
        box |= outline.boundingRect();
        // Glyph space is thousandths of an em upwards; the outline's pixels run downwards.
        QByteArray drawing = PdfFile::number(advance(glyph)) + " 0 d0\n";
        for (int i = 0; i < outline.elementCount(); ++i) {
            const QPainterPath::Element e = outline.elementAt(i);
            const auto point = [&](const QPainterPath::Element &p) {
                drawing += PdfFile::number(p.x, 1) + ' ' + PdfFile::number(-p.y, 1) + ' ';
            };
            point(e);
            if (e.isMoveTo())
                drawing += "m\n";
            else if (e.isLineTo())
                drawing += "l\n";
            else {
                point(outline.elementAt(++i));
                point(outline.elementAt(++i));
                drawing += "c\n";
            }
        }
        drawing += "f";
        const int procedure = file.reserve();
        file.writeStream(procedure, drawing);
        const QByteArray glyphName = "/g" + QByteArray::number(code);
        widths += PdfFile::number(advance(glyph)) + ' ';
        differences += glyphName + ' ';
        procedures += glyphName + ' ' + PdfFile::reference(procedure) + ' ';
    }
    file.writeObject(encoding, "<< /Type /Encoding /Differences [0 " + differences + "] >>");
    // The box's height is the face's ascent and descent, from which readers take a line's.
    file.writeObject(m_number, "<< /Type /Font /Subtype /Type3 /Name " + name + " /FontBBox ["
                                   + PdfFile::number(box.left(), 0) + ' ' + PdfFile::number(-m_face.descent(), 0) + ' '
                                   + PdfFile::number(box.right(), 0) + ' ' + PdfFile::number(m_face.ascent(), 0)
                                   + "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + procedures + ">> /Encoding "
                                   + PdfFile::reference(encoding) + " /FirstChar 0 /LastChar "
                                   + QByteArray::number(qsizetype(std::max<qsizetype>(0, m_byCode.size() - 1)))
                                   + " /Widths [" + widths + "] /FontDescriptor " + PdfFile::reference(descriptor)
                                   + " /ToUnicode " + PdfFile::reference(toUnicode) + " /Resources << >> >>");
    file.writeObject(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags 32 /FontBBox [0 0 0 0]"
                                     + " /ItalicAngle 0 /Ascent " + PdfFile::number(m_face.ascent(), 0) + " /Descent "
                                     + PdfFile::number(-m_face.descent(), 0) + " /CapHeight "
                                     + PdfFile::number(m_face.capHeight(), 0) + " /StemV 80 >>");
    file.writeStream(toUnicode, toUnicodeCMap(m_characters, 2));
}

void PdfFont::writeComposite(PdfFile &file, const QByteArray &name) const
{
    const int descendant = file.reserve(), descriptor = file.reserve(), program = file.reserve(),
              toUnicode = file.reserve();
    file.writeObject(m_number, "<< /Type /Font /Subtype /Type0 /BaseFont " + name
                                   + " /Encoding /Identity-H /DescendantFonts [" + PdfFile::reference(descendant)
                                   + "] /ToUnicode " + PdfFile::reference(toUnicode) + " >>");

    QByteArray widths = "[";
    for (const quint32 g : usedGlyphs())
        widths += QByteArray::number(g) + " [" + PdfFile::number(advance(g)) + "] ";
    widths += ']';
    file.writeObject(descendant, "<< /Type /Font /Subtype "
                                     + QByteArray(m_outlinesInCff ? "/CIDFontType0" : "/CIDFontType2") + " /BaseFont "
                                     + name
                                     + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                     + " /FontDescriptor " + PdfFile::reference(descriptor) + " /DW 0 /W " + widths
                                     + (m_outlinesInCff ? "" : " /CIDToGIDMap /Identity") + " >>");

    // The face's box from its header, in thousandths of an em.
    const auto head = reinterpret_cast<const uchar *>(m_identity.constData());
    const double perEm = 1000.0 / qFromBigEndian<quint16>(head + 18);
    QByteArray box;
    for (const int at : {36, 38, 40, 42})
        box += PdfFile::number(qFromBigEndian<qint16>(head + at) * perEm, 0) + ' ';
    file.writeObject(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags 32 /FontBBox [" + box.trimmed()
                                     + "] /ItalicAngle 0 /Ascent " + PdfFile::number(m_face.ascent(), 0) + " /Descent "
                                     + PdfFile::number(-m_face.descent(), 0) + " /CapHeight "
                                     + PdfFile::number(m_face.capHeight(), 0) + " /StemV 80 "
                                     + (m_outlinesInCff ? "/FontFile3 " : "/FontFile2 ") + PdfFile::reference(program)
                                     + " >>");
    const QByteArray subset = subsetProgram();
    file.writeStream(program, subset,
                     m_outlinesInCff ? QByteArray("/Subtype /OpenType")
                                     : "/Length1 " + QByteArray::number(subset.size()));
    file.writeStream(toUnicode, toUnicodeCMap(m_characters, 4));
}
