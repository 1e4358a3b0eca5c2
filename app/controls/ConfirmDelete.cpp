// The delete confirmation box: closing it counts as "Cancel".
#include "ConfirmDelete.h"

#include "CentredBox.h"

bool confirmDelete(QWidget *parent)
{
    CentredBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Delete record?"),
                   QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}
