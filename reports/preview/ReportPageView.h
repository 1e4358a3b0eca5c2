// The preview's page area: one page drawn on a grey desk, at a zoom that fits the page, its
// width, or its real size on the screen the window is on.
#pragma once

#include "ReportPage.h"
#include "ReportPainter.h"

#include <QWidget>

class ReportPageView : public QWidget {
    Q_OBJECT
public:
    enum class ZoomMode { Fit, Actual, Width };

    explicit ReportPageView(QWidget *parent = nullptr);

    void setPage(const ReportPage *page, QSizeF sheetSize);
    // `viewport` is the size the page must fit in or span.
    void setZoom(ZoomMode mode, QSize viewport);
    ZoomMode zoomMode() const { return m_mode; }
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize sheetPixels() const;

    const ReportPage *m_page = nullptr;
    QSizeF m_sheet{2100, 2970};
    ZoomMode m_mode = ZoomMode::Width;
    double m_zoom = 1.0;
    ReportPainter m_painter;
};
