// The application object: the one guard every handler runs under. Menu commands, buttons,
// boxes, grid and navigator actions are all events, so a failure that leaves a handler is
// caught here, once, and shown by the default failure report.
#pragma once

#include <QApplication>

class InventoryApplication : public QApplication {
public:
    InventoryApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
