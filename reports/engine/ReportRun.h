// One report run: turns a design and the rows of its source into pages, handing each page to
// a sink as soon as it is finished, so a preview shows page 1 while the rest is being made.
#pragma once

#include "ReportPage.h"
#include "ReportTextMetrics.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

class ReportDesign;
struct ReportBand;
struct ReportElement;

class ReportRun {
public:
    using PageSink = std::function<void(ReportPage &&page)>;
    using ProgressSink = std::function<void(int percent)>;

    // `metrics` may be shared with what draws the pages, which then finds each text shaped.
    ReportRun(ReportDesign &design, PageSink pageSink, ProgressSink progressSink = {},
              std::shared_ptr<ReportTextMetrics> metrics =
                  std::make_shared<ReportTextMetrics>(ReportTextMetrics::Use::Measuring));

    // Makes every page; a failure of the source ends the run after the page in progress has
    // been handed on, and is passed on.
    void execute();
    // Stops the run before its next row; no summary band is printed then.
    void cancel() { m_cancelled = true; }
    bool wasCancelled() const { return m_cancelled; }
    int pageCount() const { return m_pageCount; }
    QSizeF sheetSize() const { return m_sheet; }

    // Fixes the date the current-date elements print, for tests.
    void setToday(const QDate &today) { m_today = today; }

private:
    void printBand(const ReportBand *band, bool onRow);
    void startPage();
    void finishPage();
    void drawElement(const ReportElement &element, std::size_t index, QPointF origin, bool onRow);
    void drawText(const ReportElement &element, const QString &text, QPointF origin);
    void drawNumber(const ReportElement &element, double value, QPointF origin);
    void writeLines(const ReportElement &element, const QRectF &box, const QStringList &lines);
    QString textOf(const ReportElement &element, std::size_t index, bool onRow) const;
    std::optional<double> numberOf(const ReportElement &element, std::size_t index, bool onRow) const;
    QString fittedNumber(double value, const ReportElement &element);
    void addToSums();

    ReportDesign &m_design;
    PageSink m_pageSink;
    ProgressSink m_progressSink;
    std::shared_ptr<ReportTextMetrics> m_metrics;
    QSizeF m_sheet;
    QDate m_today;
    bool m_cancelled = false;
    bool m_pageOpen = false;
    int m_pageCount = 0;
    int m_position = 0;  // tenths of a millimetre from the top of the sheet
    ReportPage m_page;
    std::vector<double> m_sums; // one per element of the design's bands, by band then order
};
