// CREATE_NEW fails on any name already there, a link or junction included, so no existing file
// and no link's target is ever created or written. Names Windows cannot give a file or folder
// are refused first with the reason: the system would otherwise open a device (CON) or an
// alternate stream (a:b), or quietly drop a trailing dot or space. New files and folders take
// the rights their folder hands down: there are no bits or group to copy from a model.
#include "NewFile.h"

#include "WindowsPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <windows.h>

namespace NewFile {

QString nameRefusal(const QString &path)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression character(QStringLiteral("[<>:\"|?*\\x00-\\x1F]"));
    // A drive ("C:"), a share ("//server/share") or the root leads the path; only names follow.
    static const QRegularExpression lead(QStringLiteral("^([A-Za-z]:)?/*"));
    QString rest = QDir::fromNativeSeparators(path);
    rest.remove(lead);
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        if (device.match(part).hasMatch())
            return QStringLiteral("'%1' is a device name on Windows and cannot name a file or folder").arg(part);
        if (const QRegularExpressionMatch m = character.match(part); m.hasMatch())
            return QStringLiteral("'%1' holds '%2', which Windows does not allow in a name").arg(part, m.captured());
        if (part.endsWith(u'.') || part.endsWith(u' '))
            return QStringLiteral("'%1' ends with a dot or a space, which Windows drops from a name").arg(part);
    }
    return {};
}

bool nameTaken(const QString &path)
{
    if (GetFileAttributesW(WindowsPaths::wide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool isLink(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(WindowsPaths::wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// SQLite's Windows files refuse no link among a path's folders, and Windows follows them itself.
QString withFoldersResolved(const QString &path)
{
    return path;
}

Outcome createEmpty(const QString &path, QString &reason, const QString &)
{
    if (const QString refused = nameRefusal(path); !refused.isEmpty()) {
        reason = refused;
        return Outcome::Failed;
    }
    const HANDLE file = CreateFileW(WindowsPaths::wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
            return Outcome::NameTaken;
        reason = WindowsPaths::lastError();
        return Outcome::Failed;
    }
    CloseHandle(file);
    return Outcome::Made;
}

bool makeFolders(const QString &path, const QString &, QString &reason)
{
    if (const QString refused = nameRefusal(path); !refused.isEmpty()) {
        reason = refused;
        return false;
    }
    const std::optional<QStringList> missing = foldersToMake(path);
    if (!missing) {
        reason = WindowsPaths::errorText(ERROR_DIRECTORY);
        return false;
    }
    for (const QString &made : *missing) {
        if (!CreateDirectoryW(WindowsPaths::wide(made).c_str(), nullptr)) {
            reason = WindowsPaths::lastError();
            return false;
        }
    }
    return true;
}

} // namespace NewFile
