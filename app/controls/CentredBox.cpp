// A dialog places itself before its text has wrapped, so the box is centred once it is shown,
// at its final size. Without a window manager nothing gives the owner its activation back,
// and X would leave the keyboard focus on the root window.
#include "CentredBox.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int screenMargin = 16; // pixels a box keeps from each side of the screen

QRect availableArea(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

QString breakableText(const QString &text, const QFontMetrics &metrics, int width)
{
    QString out;
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        const QString run = text.mid(runStart, end - runStart);
        if (metrics.horizontalAdvance(run) <= width) {
            out += run;
            return;
        }
        for (QChar c : run)
            out += QString(c) + QChar(0x200B); // zero-width space: a break opportunity, nothing drawn
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u' ' || text[i] == u'\n') {
            flush(i);
            out += text[i];
            runStart = i + 1;
        }
    }
    flush(text.size());
    return out;
}

CentredBox::CentredBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons, QWidget *over)
    : QMessageBox(icon, caption, QString(), buttons, over ? over->window() : QApplication::activeWindow()),
      m_owner(parentWidget())
{
    setWindowModality(Qt::ApplicationModal);
    // The widest box Qt lays out (1000 pixels, less on small screens) is kept a margin inside
    // the screen; what the icon and the box's own margins leave of it is the widest line.
    const int screenWidth = availableArea(m_owner).width();
    const int widest = std::min(screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000),
                                screenWidth - 2 * screenMargin);
    const int chrome = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this) + 60;
    setText(breakableText(text, fontMetrics(), widest - chrome));
}

int CentredBox::exec()
{
    const int answer = QMessageBox::exec();
    if (m_owner)
        m_owner->activateWindow();
    return answer;
}

void CentredBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    // Client area over client area: a window manager may not have told the new box its frame
    // yet, and places the client where it was asked to be then.
    const QRect screen = availableArea(m_owner);
    const QRect frame = frameGeometry();
    const QPoint frameOffset = geometry().topLeft() - frame.topLeft();
    QPoint place = (m_owner ? m_owner->geometry().center() : screen.center())
                   - QPoint(width() / 2, height() / 2) - frameOffset;
    place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width())));
    place.setY(std::clamp(place.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    move(place);
}
