// The folder dialog of the first start and the two questions after it.
#include "FolderChooser.h"

#include "DataFolder.h"
#include "DemoTables.h"
#include "FailureBox.h"
#include "ProgramTitle.h"
#include "StoreError.h"
#include "StoreTables.h"
#include "TableFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Lets the user pick a folder in a loop that ends when a folder has been entered or the dialog is
// cancelled. A folder without tables goes through askForTables, whose answer tells makeTables what
// to create; a refusal or a failure there leads back to the same dialog. The working directory
// changes only after the tables are there, and the folder is offered for remembering last.
enum class Tables { Empty, Demo, None };

// A folder without tables: make them here, empty or with the demo stock, or choose again.
Tables askForTables(const QString &folder)
{
    QMessageBox box(
        QMessageBox::Question, programTitle(),
        QStringLiteral("%1 holds no tables. Make the five tables there?").arg(QDir::toNativeSeparators(folder)));
    QPushButton *empty = box.addButton(QStringLiteral("&Empty tables"), QMessageBox::AcceptRole);
    QPushButton *demo = box.addButton(QStringLiteral("With the &demo stock"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(empty);
    box.exec();
    // Both table buttons have AcceptRole, so the choice is told by the button clicked. Cancel or
    // closing the box matches neither and gives None.
    if (box.clickedButton() == empty)
        return Tables::Empty;
    return box.clickedButton() == demo ? Tables::Demo : Tables::None;
}

void makeTables(const QString &folder, Tables tables)
{
    const StoreLocation location(folder);
    StoreTables::create(location);
    if (tables != Tables::Demo)
        return;
    // The table folder object is created inside the try block, so it is already destroyed when the
    // handler removes the files. The rethrown error is shown by chooseFolder.
    try {
        TableFolder filled(location);
        fillDemoTables(filled);
    } catch (const StoreError &) {
        StoreTables::remove(location); // a second try starts clean
        throw;
    }
}

} // namespace

std::optional<int> chooseFolder()
{
    QFileDialog dialog(nullptr, QStringLiteral("Choose the folder of tables"), QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    for (;;) {
        // Cancelling is no failure: 0 becomes the exit code.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return 0;
        const QString folder = dialog.selectedFiles().constFirst();
        // One existing table is enough to skip the making, so nothing is created beside tables
        // already there.
        if (!StoreTables::anyExists(StoreLocation(folder))) {
            const Tables tables = askForTables(folder);
            if (tables == Tables::None)
                continue;
            try {
                makeTables(folder, tables);
            } catch (const StoreError &error) {
                showFailure(error);
                continue;
            }
        }
        if (!QDir::setCurrent(folder)) {
            showFailure(StoreError(QStringLiteral("Cannot open the folder %1").arg(QDir::toNativeSeparators(folder))));
            continue;
        }
        // Asked after the folder was entered, so a folder that cannot be opened is not stored.
        const auto keep = QMessageBox::question(
            nullptr, programTitle(),
            QStringLiteral("Open %1 at every start (DataFolder)?").arg(QDir::toNativeSeparators(folder)));
        if (keep == QMessageBox::Yes)
            DataFolder::remember(folder);
        return std::nullopt;
    }
}
