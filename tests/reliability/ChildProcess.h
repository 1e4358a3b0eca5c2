// Runs this test program again as another copy of the program ("--child <mode> <args>"), the
// way the reliability tests post, crash and compete from separate processes.
#pragma once

#include <QCoreApplication>
#include <QProcess>

inline QProcess *startChild(QObject *parent, const QStringList &arguments)
{
    auto *process = new QProcess(parent);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
    return process;
}

// How a copy ended, with what it wrote to its error stream: the message of a failed check on it.
inline QByteArray howItEnded(QProcess *process)
{
    const QByteArray ending = process->exitStatus() == QProcess::NormalExit
                                  ? "exit code " + QByteArray::number(process->exitCode())
                                  : QByteArray("crashed");
    return ending + "; " + process->readAllStandardError();
}
