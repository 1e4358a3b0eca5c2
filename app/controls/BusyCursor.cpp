// The wait cursor is the application's override cursor, shown once however often resumed.
#include "BusyCursor.h"

#include <QApplication>

BusyCursor::BusyCursor()
{
    resume();
}

BusyCursor::~BusyCursor()
{
    pause();
}

void BusyCursor::pause()
{
    if (!m_shown)
        return;
    QApplication::restoreOverrideCursor();
    m_shown = false;
}

void BusyCursor::resume()
{
    if (m_shown)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_shown = true;
}
