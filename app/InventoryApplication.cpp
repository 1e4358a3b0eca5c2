// The application object and its failure guard.
#include "InventoryApplication.h"

#include "FailureBox.h"
#include "UserError.h"

InventoryApplication::InventoryApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool InventoryApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const UserError &error) {
        showFailure(error);
        return true;
    }
}
