// The one wording of a refused symbolic link: where the program creates or writes a name (a
// table file, a copy, an export), a link there is never followed, since anyone who may write
// the folder could have planted it to have another file made or overwritten.
#pragma once

#include <QDir>
#include <QString>

inline QString linkRefusal(const QString &path)
{
    return QStringLiteral("Refused to write through a symbolic link: %1").arg(QDir::toNativeSeparators(path));
}
