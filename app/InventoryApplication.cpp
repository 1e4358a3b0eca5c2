// The application object and its failure guard.
#include "InventoryApplication.h"

#include "FailureBox.h"
#include "UserError.h"

#include <QWidget>

InventoryApplication::InventoryApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool InventoryApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const UserError &error) {
        // The box goes over the window whose control failed.
        showFailure(error, receiver->isWidgetType() ? static_cast<QWidget *>(receiver) : nullptr);
        return true;
    }
}
