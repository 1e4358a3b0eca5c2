// What the window shows while the store waits for another workstation or for the server: the
// busy cursor, and a line over the foot of the window saying what it waits for. The window
// goes on painting meanwhile; the clerk's keys and clicks wait, and reach it once the wait ends.
#pragma once

#include "BusyCursor.h"

#include <optional>

class Engine;
class QLabel;
class QString;
class QWidget;

class WaitLine {
public:
    WaitLine(Engine &engine, QWidget *window);
    ~WaitLine();
    WaitLine(const WaitLine &) = delete;
    WaitLine &operator=(const WaitLine &) = delete;

private:
    void waiting(const QString &what); // an empty text: the wait has ended
    Engine &m_engine;
    QWidget *m_window;
    QLabel *m_line;
    std::optional<BusyCursor> m_cursor;
};
