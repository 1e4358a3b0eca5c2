// A program run as another, unprivileged user, for what root's rights would hide: root may
// write any file and enter any folder. Root plays the user through runuser.
#pragma once

#include "UserIdentity.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace OtherUser {

struct Run {
    int exitCode = -1; // -1 when it did not end normally
    QByteArray out;
    QString err;
};

// `program` as `user`, or as ourselves when `user` is empty.
inline Run run(const QString &program, const QStringList &arguments, const QString &user = {})
{
    QProcess p;
    if (user.isEmpty())
        p.start(program, arguments);
    else
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), program} + arguments);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// Whether `user` can be played: we are root, runuser is there, and `program` run with `probe`
// as that user succeeds (the user can reach it).
inline bool canPlay(const QString &user, const QString &program, const QStringList &probe)
{
    return UserIdentity::isSuperuser() && UserIdentity::userExists(user)
           && !QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()
           && run(program, probe, user).exitCode == 0;
}

} // namespace OtherUser
