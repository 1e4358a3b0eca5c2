// The application object, its icon and its failure guard.
#include "InventoryApplication.h"

#include "FailureBox.h"
#include "UserError.h"

#include <QDir>
#include <QIcon>
#include <QWidget>

InventoryApplication::InventoryApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setWindowIcon(programIcon());
}

QIcon InventoryApplication::programIcon()
{
    // Every size the package installs, so the window manager picks the one it shows.
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList(QDir::Files))
        icon.addFile(icons.filePath(file));
    return icon;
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
