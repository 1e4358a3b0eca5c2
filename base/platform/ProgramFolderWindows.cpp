// The file of the process's own module, as Windows names it; the buffer grows until the name fits.
#include "ProgramFolder.h"

#include <QFileInfo>
#include <vector>
#include <windows.h>

namespace ProgramFolder {

QString path()
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (length == 0)
            return QString();
        if (length < name.size())
            return QFileInfo(QString::fromWCharArray(name.data(), int(length))).absolutePath();
        name.resize(name.size() * 2);
    }
}

} // namespace ProgramFolder
