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
