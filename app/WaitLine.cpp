// The wait line, and the turns of the event loop the window paints in while the store waits.
#include "WaitLine.h"

#include "Engine.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

WaitLine::WaitLine(Engine &engine, QWidget *window) : m_engine(engine), m_window(window), m_line(new QLabel(window))
{
    m_line->setObjectName(QStringLiteral("WaitLine"));
    m_line->setAccessibleName(QStringLiteral("WaitLine"));
    m_line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_line->setAutoFillBackground(true);
    m_line->setMargin(2);
    m_line->hide();
    m_engine.observeWaits([this](const QString &what) { waiting(what); });
}

WaitLine::~WaitLine()
{
    m_engine.observeWaits(nullptr);
}

void WaitLine::waiting(const QString &what)
{
    if (what.isEmpty()) {
        m_line->hide();
        m_cursor.reset();
    } else {
        if (!m_cursor)
            m_cursor.emplace();
        if (m_line->text() != what)
            m_line->setText(what);
        // Across the foot of whatever view is shown; the window keeps its size.
        const int height = m_line->sizeHint().height();
        m_line->setGeometry(0, m_window->height() - height, m_window->width(), height);
        m_line->raise();
        m_line->show();
    }
    // Painting only: input would start a second action inside the waiting one, and the server
    // connection's own socket is the one being waited on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}
