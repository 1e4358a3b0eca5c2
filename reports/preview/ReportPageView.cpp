// The widget takes the size of the zoomed sheet plus a border, so the scroll area around it
// scrolls when the page is larger than the window.
#include "ReportPageView.h"

#include <QPainter>
#include <QScreen>

namespace {
constexpr int kBorder = 12;
}

ReportPageView::ReportPageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Page"));
}

void ReportPageView::setPage(const ReportPage *page, QSizeF sheetSize)
{
    m_page = page;
    m_sheet = sheetSize;
    update();
}

void ReportPageView::setZoom(ZoomMode mode, QSize viewport)
{
    m_mode = mode;
    const double perTenth = logicalDpiX() / 254.0;
    const double availableWidth = std::max(1, viewport.width() - 2 * kBorder);
    const double availableHeight = std::max(1, viewport.height() - 2 * kBorder);
    const double fitWidth = availableWidth / (m_sheet.width() * perTenth);
    const double fitHeight = availableHeight / (m_sheet.height() * perTenth);
    switch (mode) {
    case ZoomMode::Fit:
        m_zoom = std::min(fitWidth, fitHeight);
        break;
    case ZoomMode::Actual:
        // The painter's zoom 1 is the sheet at the widget's logical resolution (96 per inch
        // on most screens); the real size is at the resolution the screen reports it has.
        m_zoom = screen()->physicalDotsPerInchX() / logicalDpiX();
        break;
    case ZoomMode::Width:
        m_zoom = fitWidth;
        break;
    }
    resize(sheetPixels() + QSize(2 * kBorder, 2 * kBorder));
    update();
}

QSize ReportPageView::sheetPixels() const
{
    const double perTenth = logicalDpiX() / 254.0 * m_zoom;
    return QSize(qRound(m_sheet.width() * perTenth), qRound(m_sheet.height() * perTenth));
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    const QRect sheet(QPoint(kBorder, kBorder), sheetPixels());
    painter.fillRect(sheet, Qt::white);
    if (m_page) {
        painter.setClipRect(sheet);
        m_painter.paint(painter, *m_page, m_zoom, sheet.topLeft());
    }
}
