// The application object and its failure guard.
#include "InventoryApplication.h"

#include "FailureBox.h"
#include "StoreError.h"

InventoryApplication::InventoryApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool InventoryApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const StoreError &error) {
        showFailure(error);
        return true;
    }
}
