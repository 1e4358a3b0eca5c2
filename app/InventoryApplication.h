// The application object: the one guard every handler runs under. Menu commands, buttons,
// boxes, grid and navigator actions are all events, so a failure that leaves a handler is
// caught here, once, and shown by the default failure report. It also gives every window the
// program's icon.
#pragma once

#include <QApplication>

class InventoryApplication : public QApplication {
public:
    InventoryApplication(int &argc, char **argv);
    // The program's icon at every size it is drawn in; the window and its boxes show it.
    static QIcon programIcon();
    bool notify(QObject *receiver, QEvent *event) override;
};
