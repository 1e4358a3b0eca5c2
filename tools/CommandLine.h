// What every subcommand of inventory-cli shares: reading its options, and printing a failure
// as the program's failure box words it.
#pragma once

#include "Commands.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace CommandLine {

enum ExitCode { Success = 0, Failure = 1, Usage = 2 };

// Prints the failure box's text of `message` to stderr and returns Failure.
int fail(const QString &message);

// Parses the arguments of `command` with `parser`, which holds the subcommand's options, and
// demands exactly `positional` positional arguments. On a mistake it prints the mistake and
// the synopsis to stderr and returns false.
bool parse(QCommandLineParser &parser, const Subcommand &command, const QStringList &arguments, int positional);

// Prints the mistake and the synopsis of `command` to stderr; returns Usage.
int usageMistake(const Subcommand &command, const QString &mistake);

// A whole number given to an option, within the bounds; nullopt (after printing why) otherwise.
std::optional<qint64> wholeNumber(const QCommandLineParser &parser, const QString &option, qint64 minimum,
                                  qint64 maximum);

} // namespace CommandLine
