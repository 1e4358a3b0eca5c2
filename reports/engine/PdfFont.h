// One face embedded in a PDF file: the glyphs the pages used, their widths, and the characters
// they stand for, so that the text can be read back out of the file. A face with OpenType
// tables goes in as a composite font of a subset of its own file (made by HarfBuzz), glyphs
// shown by their indexes; any other face (a Type 1 file) as a font of the glyphs' outlines.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <string>
#include <vector>

class PdfFile;

class PdfFont {
public:
    PdfFont(const QRawFont &face, int number);

    int number() const { return m_number; }
    // Whether `font` (at any size) is this face.
    bool isFace(const QRawFont &font) const;
    // Appends the code that shows `glyph` inside a literal string, the glyph counted as used
    // and standing for the character of `text` that maps to it, if one does. Throws
    // ReportError on the 257th glyph of an outline font, whose codes are single bytes.
    void appendCode(std::string &out, quint32 glyph, QStringView text);
    // The advance of a glyph used, in thousandths of an em.
    double advance(quint32 glyph) const { return m_glyphs[glyph].advance; }
    void write(PdfFile &file) const;

private:
    // A glyph's entry, made when it is first used.
    struct Glyph {
        bool used = false;
        quint8 code = 0; // an outline font's code for it
        double advance = 0;
    };
    const Glyph &use(quint32 glyph, QStringView text);
    // The glyphs used, by their indexes.
    QList<quint32> usedGlyphs() const;
    QByteArray subsetProgram() const;
    void writeComposite(PdfFile &file, const QByteArray &name) const;
    void writeOutlines(PdfFile &file, const QByteArray &name) const;

    QRawFont m_face;       // at 1000 pixels: its metrics are in thousandths of an em
    QByteArray m_identity; // the face's header table; empty for a face without tables
    int m_number;
    bool m_outlinesInCff;
    std::vector<Glyph> m_glyphs; // by glyph index: the pages show each glyph many times
    QHash<quint32, char32_t> m_characters;
    QList<quint32> m_byCode; // an outline font's glyphs by their codes
};
