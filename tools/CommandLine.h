// What every subcommand of inventory-cli shares: reading its options and its help, printing
// a failure as the program's failure box words it, saying what a command did, and the
// conventions of dates and of "-" for standard input and output.
#pragma once

#include "Commands.h"
#include "StoreLocation.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFile;
class QIODevice;

namespace CommandLine {

enum ExitCode { Success = 0, Failure = 1, Usage = 2 };

// Prints the failure box's text of `message` to stderr and returns Failure.
int fail(const QString &message);

// Parses the arguments of `command` with `parser`, which holds the subcommand's options, and
// demands exactly `positional` positional arguments. With --help or -h among the arguments it
// prints the command's help to stdout and returns Success in `exitCode`; on a mistake it
// prints the mistake and a hint to stderr and returns Usage in `exitCode`. Returns true only
// when the command is to run.
bool parse(QCommandLineParser &parser, const Subcommand &command, const QStringList &arguments, int positional,
           int &exitCode);

// Where a command's tables are, and its other positional arguments in their order.
struct StoreArguments {
    StoreLocation location;
    QStringList others;
    QStringList given; // all the arguments, for a command whose meaning hangs on their order
};

// As parse(), for a command that names the folder of tables DIR as its positional argument
// number `storeIndex` (counted from 0), which `--server CONNINFO` takes the place of
// (`positional` counts DIR). nullopt when the command is not to run, with `exitCode` set as
// parse() sets it.
std::optional<StoreArguments> parseStore(QCommandLineParser &parser, const Subcommand &command,
                                         const QStringList &arguments, int positional, int storeIndex, int &exitCode);
// Reads the arguments of `command` (its own options, then DIR or --server CONNINFO, as
// parseStore() does) and runs it; the exit code of the help, of a mistake, or of the command.
int run(const Subcommand &command, const QStringList &arguments);
// The folder, or the server's address, as the report line names it.
QString placeText(const StoreLocation &location);

// Prints the mistake and a hint to stderr; returns Usage.
int usageMistake(const Subcommand &command, const QString &mistake);

// The help of one command: synopsis, summary and the options of `parser`.
QString commandHelp(const Subcommand &command, const QCommandLineParser &parser);

// A whole number given to an option, within the bounds; nullopt (after printing why) otherwise.
std::optional<qint64> wholeNumber(const Subcommand &command, const QCommandLineParser &parser, const QString &option,
                                  qint64 minimum, qint64 maximum);

// A date given on the command line: ISO form (YYYY-MM-DD) in every locale, turned into the
// locale's short form; any other text as typed, for the store to read or refuse.
QString dateArgument(const QString &text);

// Prints one line saying what the command did: on stdout, or on stderr where stdout carries
// the command's output (`-` as its file).
void report(const QString &line, bool stdoutTaken = false);
// "2,000 receipt rows" with the locale's thousands separator; "1 receipt row".
QString rows(qint64 count, const QString &what);

// Throws StoreError when `path`, a file the command is to write, is a symbolic link or has a
// name the system cannot give a file (on Windows CON would write to the console, a:b to a
// hidden stream of a).
void refuseOutputName(const QString &path);
// "-" is standard output: the file is written to a temporary file by `write` and copied out.
// Any other path is written by `write` directly, refused as refuseOutputName refuses it.
void writeFileOrStdout(const QString &path, const std::function<void(const QString &path)> &write);
// Opens `file` on the file at `path` for reading, or on standard input for "-".
void openFileOrStdin(QFile &file, const QString &path);

} // namespace CommandLine
