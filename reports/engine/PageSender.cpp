// The painter is begun lazily on the first page sent, since QPainter::begin already makes the
// first page of a printer; a run that sends nothing then writes nothing.
#include "PageSender.h"

#include "PrinterSettings.h"
#include "ReportError.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

QPageLayout PageSender::sheetLayout(QSizeF sheetSize)
{
    const auto orientation = sheetSize.width() > sheetSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

PageSender::PageSender(QPagedPaintDevice &device, QSizeF sheetSize, const QString &what,
                       std::shared_ptr<ReportTextMetrics> text)
    : m_device(device), m_what(what), m_pagePainter(std::move(text))
{
    m_device.setPageLayout(sheetLayout(sheetSize));
}

PageSender::~PageSender()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PageSender::send(const ReportPage &page, int pageNumber, const PrinterSettings *range)
{
    if (range && !range->sendsPage(pageNumber))
        return;
    if (!m_painter.isActive()) {
        if (!m_painter.begin(&m_device))
            throw ReportError(QStringLiteral("Cannot write to %1").arg(m_what));
    } else {
        m_device.newPage();
    }
    m_pagePainter.paint(m_painter, page);
    ++m_sent;
}

void PageSender::finish()
{
    if (m_painter.isActive())
        m_painter.end();
}
