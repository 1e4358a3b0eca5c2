// Running inventory-cli as a shell user does: arguments, standard input, and what comes back.
#pragma once

#include "OtherUser.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

inline CliRun cli(const QStringList &arguments, const QByteArray &input = {},
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(INVENTORY_CLI), arguments);
    if (!p.waitForStarted(60000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// The tool run as another, unprivileged Unix user (through runuser, so the tests must run as root).
inline CliRun cliAs(const QString &user, const QStringList &arguments)
{
    const OtherUser::Run run = OtherUser::run(QStringLiteral(INVENTORY_CLI), arguments, user);
    return {run.exitCode, run.out, run.err};
}

// Whether `user` can be played: the tests run as root, and that user can run the tool.
inline bool canRunAs(const QString &user)
{
    return OtherUser::canPlay(user, QStringLiteral(INVENTORY_CLI), {QStringLiteral("--version")});
}

// Windows gives a program the locale of the user's settings, whatever its LC_ALL: a test that
// runs the tool in other locales that way is Linux's only.
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_LC_ALL() QSKIP("Windows gives the tool the user's locale from the settings, not from LC_ALL")
#else
#define SKIP_WITHOUT_LC_ALL() (void)0
#endif

// QFile::link makes a shortcut on Windows, a plain file, and Wine makes no link of a Windows
// program's: a test of what the tool does with a link is Linux's only there (under Wine,
// tests/windows/links.sh tries links to folders, made on the Linux side).
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_LINKS() QSKIP("QFile::link makes a shortcut on Windows, not a link; see windows_links")
#else
#define SKIP_WITHOUT_LINKS() (void)0
#endif

// The environment with LC_ALL set, for a run in another locale.
inline QProcessEnvironment inLocale(const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return environment;
}
