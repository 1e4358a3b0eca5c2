// Sends pages one by one to a paged device (a printer or a PDF file) as a run makes them,
// keeping none of them, and skipping those outside the printer settings' page range.
#pragma once

#include "ReportPainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QSizeF>

class QPagedPaintDevice;
struct PrinterSettings;

class PageSender {
public:
    // Sets the device to the sheet with no margins, so places are measured from the paper's
    // edge; throws ReportError when the device cannot be painted on (`what` names it). `text`
    // may be the run's that makes the pages: their texts are then laid out already.
    PageSender(QPagedPaintDevice &device, QSizeF sheetSize, const QString &what,
               std::shared_ptr<ReportTextMetrics> text = std::make_shared<ReportTextMetrics>());
    ~PageSender();

    // `pageNumber` counts from 1; pages outside `range` are taken and dropped.
    void send(const ReportPage &page, int pageNumber, const PrinterSettings *range = nullptr);
    int pagesSent() const { return m_sent; }
    void finish();

    // The full-sheet layout of an A4 sheet of `sheetSize` (tenths of a millimetre).
    static QPageLayout sheetLayout(QSizeF sheetSize);

private:
    QPagedPaintDevice &m_device;
    QString m_what;
    QPainter m_painter;
    ReportPainter m_pagePainter;
    int m_sent = 0;
};
