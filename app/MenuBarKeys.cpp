// Qt's menu bar has its own keyboard mode (a lone Alt, the arrows, Esc, the marked letters of
// the titles and items) where its style asks for it; this style asks for it on every desktop,
// and F10 plays the lone Alt that enters it. The letter marks are the captions' "&".
#include "MenuBarKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

class MenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        if (hint == SH_UnderlineShortcut) {
            // A bar worked by keyboard holds the focus and a selected title; menus are open.
            if (qobject_cast<const QMenu *>(widget))
                return 1;
            if (const auto *bar = qobject_cast<const QMenuBar *>(widget))
                return (bar->hasFocus() && bar->activeAction()) || QApplication::activePopupWidget() ? 1 : 0;
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // A title selected by keyboard looks as one whose menu is open, or nothing would show it.
        if (element == CE_MenuBarItem && (option->state & State_Selected) && widget && widget->hasFocus()) {
            QStyleOptionMenuItem selected = *qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            selected.state |= State_Sunken;
            QProxyStyle::drawControl(element, &selected, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

MenuBarKeys::MenuBarKeys(QMenuBar *bar) : QObject(bar), m_bar(bar)
{
    auto *style = new MenuBarStyle;
    style->setParent(this);
    bar->setStyle(style);
    for (QMenu *menu : bar->findChildren<QMenu *>())
        menu->setStyle(style);
    // The bar takes Alt with a title's letter as a shortcut of the whole window: refused here.
    bar->installEventFilter(this);
    bar->window()->installEventFilter(this);
}

void MenuBarKeys::toggleBar()
{
    QWidget *window = m_bar->window();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar && event->type() == QEvent::Shortcut)
        return true;
    if (watched == m_bar->window() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            toggleBar();
            return true;
        }
    }
    return false;
}
