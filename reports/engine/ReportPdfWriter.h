// Report pages into a PDF file, page by page as a run makes them: the same primitives, in
// the same order and with the same white boxes left out as ReportPainter paints them, written
// as PDF's own operators, each text as one string of glyphs with its fonts embedded.
#pragma once

#include "PdfFile.h"
#include "PdfFont.h"
#include "ReportPage.h"
#include "ReportTextMetrics.h"

#include <QLineF>
#include <QRectF>
#include <memory>
#include <string>
#include <vector>

class ReportPdfWriter {
public:
    // Throws ReportError when the file cannot be made. `text` may be the run's that makes the
    // pages: their texts are then laid out already.
    ReportPdfWriter(const QString &path, QSizeF sheetSize,
                    std::shared_ptr<ReportTextMetrics> text = std::make_shared<ReportTextMetrics>());

    void addPage(const ReportPage &page);
    // Writes the fonts and the page tree; throws ReportError when the file could not be written.
    void finish();

private:
    enum class Fill { None, White, Black };
    void paint(std::string &out, const ReportPage &page);
    void setFill(std::string &out, Fill fill);
    void drawText(std::string &out, const PagePrimitive &p, const QString &text, const ReportFont &font);
    PdfFont &font(const QRawFont &face);
    void endText(std::string &out);
    void flushLines(std::string &out);

    PdfFile m_file;
    QSizeF m_sheet;
    int m_pageTree, m_resources;
    std::vector<int> m_pages;
    std::shared_ptr<ReportTextMetrics> m_text;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    std::vector<std::pair<QRawFont, PdfFont *>> m_faces; // the raw fonts seen, by their face

    // The page being written: its state between primitives.
    Fill m_fill = Fill::None;
    bool m_inText = false;
    const PdfFont *m_textFont = nullptr;
    double m_textSize = 0;
    QPointF m_lineStart;
    std::vector<QLineF> m_lines;
    // The last batch of lines written, from its top, and its operators: most rows repeat them.
    std::vector<QLineF> m_linesWritten;
    std::string m_linesBytes;
};
