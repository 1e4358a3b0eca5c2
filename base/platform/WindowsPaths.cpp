// Windows' own calls on paths, wide-character versions only.
#include "WindowsPaths.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace WindowsPaths {

// Puts Qt paths and system error codes into the forms callers need, and tells plain files from
// links and folders. Both notPlainFile checks, by name and by handle, leave the verdict to
// refusalOf.
std::wstring wide(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString errorText(unsigned long error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed()
                             : QStringLiteral("error %1").arg(error);
    // The system allocated this buffer; after a failed call it is still null, which LocalFree
    // accepts.
    LocalFree(text);
    if (message.endsWith(u'.'))
        message.chop(1); // the callers' messages add their own punctuation, as with strerror
    return message;
}

QString lastError()
{
    return errorText(GetLastError());
}

namespace {

QString refusalOf(DWORD attributes, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Tested first, since a junction carries the directory attribute too.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return QStringLiteral("%1 is a symbolic link").arg(name);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return QStringLiteral("%1 is not a plain file").arg(name);
    return {};
}

} // namespace

QString notPlainFile(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    // Unreadable attributes refuse nothing, so LockFile::open can go on to create a missing file.
    return attributes == INVALID_FILE_ATTRIBUTES ? QString() : refusalOf(attributes, path);
}

QString notPlainFile(void *handle, const QString &path)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information))
        return QStringLiteral("%1 is not a plain file").arg(QFileInfo(path).fileName());
    // Shows a link only if the handle was opened with FILE_FLAG_OPEN_REPARSE_POINT; otherwise
    // these are the target's attributes.
    return refusalOf(information.dwFileAttributes, path);
}

} // namespace WindowsPaths
