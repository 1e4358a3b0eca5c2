// Linux names the running program's file in the link /proc/self/exe.
#include "ProgramFolder.h"

#include <QFileInfo>

namespace ProgramFolder {

QString path()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

} // namespace ProgramFolder
