// The start folder after the command line: DataFolder, the chooser, or the start-up failure box.
#include "StartFolder.h"

#include "FailureBox.h"
#include "FolderChooser.h"
#include "UserError.h"

#include <QTextStream>

namespace {

class FolderError : public UserError {
public:
    using UserError::UserError;
    QString kind() const override { return QStringLiteral("FolderError"); }
};

} // namespace

std::optional<int> enterStartFolder(const DataFolder::Request &request)
{
    if (request.server || request.folderGiven)
        return std::nullopt;
    if (DataFolder::configured().isEmpty())
        return request.chooseFolder ? chooseFolder() : std::nullopt;
    const QString refusal = DataFolder::enterConfigured();
    if (refusal.isEmpty())
        return std::nullopt;
    // Said twice: on the terminal for a shell, in the box for a start from the desktop menu.
    QTextStream(stderr) << "inventory: " << refusal << Qt::endl;
    showStartupFailure(FolderError(refusal));
    return 1;
}
