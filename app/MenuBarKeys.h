// The menu bar worked by keyboard, as desktops do: F10 or a lone Alt selects its first title,
// Left and Right walk the titles, Down or Enter opens a menu, the arrows and Enter choose an
// item, Esc leaves, and a first letter selects a title or an item while the bar or a menu is
// open. The letters are marked there only, and Alt with a letter is no shortcut of the window.
#pragma once

#include <QObject>

class QMenuBar;

class MenuBarKeys : public QObject {
public:
    // Works `bar` and the menus it holds now; owned by the bar.
    explicit MenuBarKeys(QMenuBar *bar);

    // As a lone Alt press does: the first title selected, no menu open; again, the bar left.
    void toggleBar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenuBar *m_bar;
};
