// One face embedded in a PDF file: the glyphs the pages used, their widths, and the characters
// they stand for, so that the text can be read back out of the file. A face with OpenType
// tables goes in as a composite font of a subset of its own file (made by HarfBuzz), glyphs
// shown by their indexes; any other face (a Type 1 file) as a font of the glyphs' outlines.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>

class PdfFile;

class PdfFont {
public:
    PdfFont(const QRawFont &face, int number);

    int number() const { return m_number; }
    // Whether `font` (at any size) is this face.
    bool isFace(const QRawFont &font) const;
    // Appends the code that shows `glyph` inside a string of hex digits, the glyph counted as
    // used and standing for the character of `text` that maps to it, if one does. Throws
    // ReportError on the 257th glyph of an outline font, whose codes are single bytes.
    void appendCode(QByteArray &out, quint32 glyph, QStringView text);
    // The glyph's advance in thousandths of an em.
    double advance(quint32 glyph) const { return m_widths.value(glyph); }
    void write(PdfFile &file) const;

private:
    void use(quint32 glyph, QStringView text);
    QByteArray subsetProgram() const;
    void writeComposite(PdfFile &file, const QByteArray &name) const;
    void writeOutlines(PdfFile &file, const QByteArray &name) const;

    QRawFont m_face;       // at 1000 pixels: its metrics are in thousandths of an em
    QByteArray m_identity; // the face's header table; empty for a face without tables
    int m_number;
    bool m_outlinesInCff;
    QHash<quint32, double> m_widths;
    QHash<quint32, char32_t> m_characters;
    QList<quint32> m_byCode; // an outline font's glyphs by their codes
};
