// The print position is kept in whole tenths of a millimetre: bands advance by their height
// rounded to the nearest tenth, so rows of 60.85 tenths follow each other every 61.
#include "ReportRun.h"

#include "ReportDesign.h"
#include "TextForms.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

int roundedTenths(double height) { return int(std::lround(height)); }

// Sums are kept per element: an index that counts the elements of all bands in order.
std::size_t firstIndexOf(const ReportDesign &design, const ReportBand *band)
{
    // Bands are told apart by address, so `band` must point into this design. Null matches none
    // and gives the count of all elements, which execute uses to size m_sums. With 3 header and 5
    // detail elements, the summary starts at 8.
    std::size_t index = 0;
    for (const auto *b : {&design.pageHeader, &design.detail, &design.summary}) {
        if (b->has_value() && &**b == band)
            return index;
        if (b->has_value())
            index += (*b)->elements.size();
    }
    return index;
}

// How many lines of `lineHeight` a box holds: lines that end below it (with a tenth of grace)
// are dropped; the band never grows.
qsizetype linesInBox(const QRectF &box, double lineHeight)
{
    // A box of 100 tenths holds three lines of 33.6, since 100.8 is within 101. A line height of
    // zero or less gives no lines; without that test the loop would not end.
    qsizetype n = 0;
    while (lineHeight > 0 && (n + 1) * lineHeight <= box.height() + 1.0)
        ++n;
    return n;
}

} // namespace

ReportRun::ReportRun(ReportDesign &design, PageSink pageSink, ProgressSink progressSink,
                     std::shared_ptr<ReportTextMetrics> metrics)
    : m_design(design), m_pageSink(std::move(pageSink)), m_progressSink(std::move(progressSink)),
      m_metrics(std::move(metrics)), m_sheet(PageSetup::sheetSize(design.printerSettings.orientation))
{
}

void ReportRun::execute()
{
    // Pairs beginRun with endRun on every way out, exceptions included. Should beginRun itself
    // throw, endRun is not called, as the scope was never completed.
    struct RunScope {
        ReportDesign &design;
        explicit RunScope(ReportDesign &d) : design(d) { design.beginRun(); }
        ~RunScope() { design.endRun(); }
    } scope(m_design);

    // Every element gets a slot, whatever its kind, so that one index serves both adding and
    // printing; only those of Expression elements ever change.
    m_sums.assign(firstIndexOf(m_design, nullptr), 0.0);
    m_cancelled = false;
    // Fixed once for the run, so pages made after midnight still carry the same date. A date that
    // is already valid is kept.
    if (!m_today.isValid())
        m_today = QDate::currentDate();
    ReportSource &source = m_design.source();
    const ReportBand *detail = m_design.detail ? &*m_design.detail : nullptr;
    const ReportBand *summary = m_design.summary ? &*m_design.summary : nullptr;
    try {
        const bool open = source.isOpen();
        if (open)
            source.first();
        // Without rows the detail band still prints once, its data fields blank and its sums zero,
        // followed by the summary.
        if (!open || source.atEnd()) {
            printBand(detail, false);
            printBand(summary, false);
        } else {
            const int rows = source.rowCount();
            int printed = 0;
            int reported = 0;
            while (!source.atEnd()) {
                // Handlers run here between rows and may set m_cancelled, which is therefore
                // tested before the row is counted or printed.
                QCoreApplication::processEvents();
                if (m_cancelled)
                    break;
                // Summing comes before printing, so a sum in the detail band is a running total
                // that includes its own row. A page header opened by this row includes it too.
                addToSums();
                printBand(detail, true);
                source.next();
                ++printed;
                // The product is taken in 64 bits, as 100 times the row number would overflow an
                // int past some 21 million rows. With 300 rows the first report comes at row 15,
                // for 5 percent. An unknown row count gives 100 at once, reported a single time.
                const int percent = rows > 0 ? std::min(100, int(qint64(printed) * 100 / rows)) : 100;
                if (m_progressSink && (percent >= reported + 5 || (percent == 100 && reported < 100))) {
                    reported = percent;
                    m_progressSink(percent);
                }
            }
            // A cancelled run leaves out the summary, whose sums would cover only part of the
            // rows; the page begun is still handed on below.
            if (!m_cancelled)
                printBand(summary, false);
        }
    } catch (...) {
        // What was printed before the failure still reaches the sink, then the exception goes on
        // to the caller.
        finishPage();
        throw;
    }
    finishPage();
}

void ReportRun::addToSums()
{
    // Must walk the bands in the order firstIndexOf counts them, stepping over elements of other
    // kinds as well, or sums would land in another element's slot.
    std::size_t index = 0;
    for (const auto *band : {&m_design.pageHeader, &m_design.detail, &m_design.summary}) {
        if (!band->has_value())
            continue;
        for (const ReportElement &e : (*band)->elements) {
            if (e.kind == ElementKind::Expression)
                m_sums[index] += m_design.source().number(e.fieldName);
            ++index;
        }
    }
}

void ReportRun::startPage()
{
    finishPage();
    ++m_pageCount;
    // Set before the header prints. The header never asks for a new page itself, so printBand does
    // not come back here.
    m_pageOpen = true;
    m_position = roundedTenths(m_design.pageSetup.margin);
    if (m_design.pageHeader)
        printBand(&*m_design.pageHeader, false);
}

void ReportRun::finishPage()
{
    if (!m_pageOpen)
        return;
    // Cleared before the sink is called: if the sink throws, the finishPage in execute's handler
    // then finds no open page and does not hand it on twice.
    m_pageOpen = false;
    // Pages are kept by the thousand: hand them on without the vectors' spare room, and let
    // the next page start with room for as much as this one held.
    const std::size_t primitives = m_page.primitives.size();
    const std::size_t texts = m_page.texts.size();
    m_page.primitives.shrink_to_fit();
    m_page.texts.shrink_to_fit();
    m_pageSink(std::move(m_page));
    // A moved-from page has no defined content, so the next one starts from a fresh object.
    m_page = ReportPage();
    m_page.primitives.reserve(primitives);
    m_page.texts.reserve(texts);
}

void ReportRun::printBand(const ReportBand *band, bool onRow)
{
    if (!band)
        return;
    const PageSetup &setup = m_design.pageSetup;
    const int height = roundedTenths(band->height);
    // On a sheet of 2970 with a margin of 100, bands end at 2870. A band of 61 still fits at
    // position 2809, but at 2810 it moves to a new page.
    const int bottom = roundedTenths(m_sheet.height() - setup.margin);
    const int wholeSpace = bottom - roundedTenths(setup.margin);
    const bool isHeader = band->kind == BandKind::PageHeader;
    // A band taller than the whole space prints where it is: a new page would not hold it either.
    if (!isHeader && (!m_pageOpen || (height > bottom - m_position && height <= wholeSpace)))
        startPage();

    // Read only now, since startPage resets m_position and the header moves it on.
    const QPointF origin(setup.margin, m_position);
    // Primitives paint in order, so the band's white ground comes first, then its elements, and
    // the rules last, where no element's white box can cover them.
    m_page.add(PrimitiveKind::WhiteFill, QRectF(origin, QSizeF(setup.bandWidth, band->height)));
    const std::size_t first = firstIndexOf(m_design, band);
    for (std::size_t i = 0; i < band->elements.size(); ++i)
        drawElement(band->elements[i], first + i, origin, onRow);
    constexpr double kRule = 254.0 / 72.0; // 1 pt
    if (band->topLine)
        m_page.add(PrimitiveKind::Rule, QRectF(origin, QSizeF(setup.bandWidth, kRule)));
    if (band->bottomLine)
        m_page.add(PrimitiveKind::Rule, QRectF(origin.x(), origin.y() + band->height - kRule, setup.bandWidth, kRule));
    // Advances by the rounded height, while the boxes above keep the exact one.
    m_position += height;
}

QString ReportRun::textOf(const ReportElement &element, std::size_t index, bool onRow) const
{
    switch (element.kind) {
    case ElementKind::FixedText:
        return element.text;
    case ElementKind::DataField:
        return onRow ? m_design.source().displayText(element.fieldName) : QString();
    case ElementKind::Expression:
        // drawElement brings an Expression here only when it has fitsText; otherwise it prints
        // through drawNumber.
        return TextForms::formatNumber(m_sums[index]);
    case ElementKind::CurrentDate:
        return TextForms::formatDate(m_today);
    case ElementKind::Rectangle:
    case ElementKind::SideLines:
        break;
    }
    return QString();
}

std::optional<double> ReportRun::numberOf(const ReportElement &element, std::size_t index, bool onRow) const
{
    if (element.kind == ElementKind::Expression)
        return m_sums[index];
    if (element.kind == ElementKind::DataField && onRow)
        return m_design.source().numberShown(element.fieldName);
    // No number sends the element to drawText, with whatever textOf gives, which for a data field
    // off a row is nothing.
    return std::nullopt;
}

// A number cut like a word would print a wrong value with nothing to show it: it is rounded to
// the digits that fit instead, and where not even one does, the box is filled with "#".
QString ReportRun::fittedNumber(double value, const ReportElement &element)
{
    const double width = element.box.width();
    const auto fits = [&](const QString &text) { return m_metrics->fits(text, element.font, width); };
    QString text = TextForms::formatNumberToFit(value, fits);
    if (text.isEmpty()) {
        const double hashWidth = m_metrics->width(QStringLiteral("#"), element.font);
        // A box of 100 with a "#" 19 wide starts with five. The loop then measures the whole
        // string and shortens it until it fits, down to nothing in a box narrower than one.
        text.fill(u'#', hashWidth > 0 ? qsizetype(width / hashWidth) : 0);
        while (!text.isEmpty() && !fits(text))
            text.chop(1);
    }
    return text;
}

void ReportRun::drawElement(const ReportElement &element, std::size_t index, QPointF origin, bool onRow)
{
    const QRectF box = element.box.translated(origin);
    switch (element.kind) {
    case ElementKind::Rectangle:
        m_page.add(PrimitiveKind::Rectangle, box);
        return;
    case ElementKind::SideLines:
        m_page.add(PrimitiveKind::SideLines, box);
        return;
    default:
        // An element with fitsText prints even a number as text: its box takes the text's width,
        // so there is nothing to shorten.
        if (const std::optional<double> number = element.fitsText ? std::nullopt : numberOf(element, index, onRow))
            drawNumber(element, *number, origin);
        else
            drawText(element, textOf(element, index, onRow), origin);
    }
}

void ReportRun::drawText(const ReportElement &element, const QString &text, QPointF origin)
{
    QRectF box = element.box.translated(origin);
    const double lineHeight = m_metrics->lineHeight(element.font);
    const bool right = element.alignment == ElementAlignment::Right;
    if (element.fitsText) {
        // The box keeps its left edge and takes the text's width, so right alignment does not
        // shift it. The text is neither broken nor held to the box's height.
        box.setWidth(m_metrics->width(text, element.font));
        m_page.add(PrimitiveKind::WhiteFill, box);
        if (!text.isEmpty())
            m_page.addText(QRectF(box.left(), box.top(), box.width(), lineHeight), text, element.font, right);
        return;
    }
    m_page.add(PrimitiveKind::WhiteFill, box);
    if (!text.isEmpty())
        writeLines(element, box, m_metrics->breakLines(text, element.font, box.width(), linesInBox(box, lineHeight)));
}

void ReportRun::drawNumber(const ReportElement &element, double value, QPointF origin)
{
    const QRectF box = element.box.translated(origin);
    m_page.add(PrimitiveKind::WhiteFill, box);
    writeLines(element, box, {fittedNumber(value, element)});
}

void ReportRun::writeLines(const ReportElement &element, const QRectF &box, const QStringList &lines)
{
    const double lineHeight = m_metrics->lineHeight(element.font);
    const bool right = element.alignment == ElementAlignment::Right;
    // Also limits the single line of drawNumber: a box too low for one line shows only its white
    // ground.
    const qsizetype shown = std::min(lines.size(), linesInBox(box, lineHeight));
    for (qsizetype i = 0; i < shown; ++i) {
        // An empty line adds no primitive but keeps its place, since the next one is set by its
        // index.
        if (!lines[i].isEmpty())
            m_page.addText(QRectF(box.left(), box.top() + i * lineHeight, box.width(), lineHeight), lines[i],
                           element.font, right);
    }
}
