// O_EXCL fails on any name already there, a dangling link included, so no existing file and
// no link's target is ever created or written.
#include "NewFile.h"

#include "ExactPath.h"
#include "ModelAccessPosix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NewFile {

namespace {

QString systemReason()
{
    return QString::fromLocal8Bit(strerror(errno));
}

} // namespace

// Every name but "/" and NUL goes, and neither can reach a path part here.
QString nameRefusal(const QString &)
{
    return {};
}

bool nameTaken(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool isLink(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString withFoldersResolved(const QString &path)
{
    const QFileInfo info(path);
    char *real = ::realpath(QFile::encodeName(info.absolutePath()).constData(), nullptr);
    if (!real)
        return path;
    const QByteArray bytes(real);
    std::free(real);
    // A link may lead to a folder whose name has no exact text; its files would go elsewhere.
    if (!ExactPath::refusal(bytes).isEmpty())
        return {};
    return QDir(QFile::decodeName(bytes)).filePath(info.fileName());
}

Outcome createEmpty(const QString &path, QString &reason, const QString &model)
{
    struct stat m = {};
    if (!model.isEmpty() && ::stat(QFile::encodeName(model).constData(), &m) != 0) {
        reason = systemReason();
        return Outcome::Failed;
    }
    const mode_t bits = model.isEmpty() ? 0666 : (m.st_mode & 0666);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
    if (fd < 0) {
        if (errno == EEXIST)
            return Outcome::NameTaken;
        reason = systemReason();
        return Outcome::Failed;
    }
    if (!model.isEmpty())
        ModelAccess::give(fd, m, bits, false);
    ::close(fd);
    return Outcome::Made;
}

bool makeFolders(const QString &path, const QString &model, QString &reason)
{
    struct stat m = {};
    if (::stat(QFile::encodeName(model).constData(), &m) != 0) {
        reason = systemReason();
        return false;
    }
    const std::optional<QStringList> missing = foldersToMake(path);
    if (!missing) {
        reason = QString::fromLocal8Bit(strerror(ENOTDIR));
        return false;
    }
    const mode_t bits = m.st_mode & (S_ISGID | S_ISVTX | 0777);
    for (const QString &made : *missing) {
        const QByteArray name = QFile::encodeName(made);
        if (::mkdir(name.constData(), bits & 0777) != 0) {
            reason = systemReason();
            return false;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            reason = systemReason();
            return false;
        }
        ModelAccess::give(fd, m, bits, false);
        ::close(fd);
    }
    return true;
}

} // namespace NewFile
