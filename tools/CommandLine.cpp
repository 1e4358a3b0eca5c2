// Shared option reading, help, failure printing and file conventions of the inventory-cli
// subcommands.
#include "CommandLine.h"

#include "FailureText.h"
#include "StoreError.h"
#include "TextForms.h"
#include "LinkRefusal.h"
#include "NewFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <optional>

namespace CommandLine {

namespace {

// Shared by fail() and usageMistake(). Both end their text with Qt::endl, which flushes, so their
// lines keep their order with those report() sends to stderr through a stream of its own.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool asksForHelp(const QStringList &arguments)
{
    // Looks at the raw arguments rather than at parsed options, so the help is given even where
    // the rest of the line would not parse.
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

} // namespace

int fail(const QString &message)
{
    err() << failureText(message) << Qt::endl;
    return Failure;
}

bool parse(QCommandLineParser &parser, const Subcommand &command, const QStringList &arguments, int positional,
           int &exitCode)
{
    // Comes before the parsing and the count, so that "create --help" without a DIR prints the
    // help and not "missing argument". The parser must hold all its options by now, since
    // commandHelp() lists them from it.
    if (asksForHelp(arguments)) {
        QTextStream(stdout) << commandHelp(command, parser);
        exitCode = Success;
        return false;
    }
    QString mistake;
    // QCommandLineParser skips the first entry as the program's name, so one is put in front;
    // without it the first real argument would be lost. Its parse(), unlike process(), returns on
    // a mistake instead of ending the process, which leaves the wording and the exit code to this
    // function.
    if (!parser.parse(QStringList{QStringLiteral("inventory-cli")} + arguments))
        mistake = parser.errorText();
    else if (parser.positionalArguments().size() < positional)
        mistake = QStringLiteral("missing argument");
    else if (parser.positionalArguments().size() > positional)
        mistake = QStringLiteral("too many arguments");
    if (mistake.isEmpty())
        return true;
    exitCode = usageMistake(command, mistake);
    return false;
}

std::optional<StoreArguments> parseStore(QCommandLineParser &parser, const Subcommand &command,
                                         const QStringList &arguments, int positional, int storeIndex, int &exitCode)
{
    const QString server = QStringLiteral("server");
    // Must be added before either parse, or --server would be an unknown option; it also brings
    // the option into every command's help.
    parser.addOption({server, QStringLiteral("The tables in a PostgreSQL database (libpq address) instead of DIR."),
                      QStringLiteral("CONNINFO")});
    // Parsed once to learn whether DIR is there at all.
    const bool onServer =
        parser.parse(QStringList{QStringLiteral("inventory-cli")} + arguments) && parser.isSet(server);
    // With --server there is one positional argument less: backup counts DIR and DEST as 2, but
    // "backup --server CONNINFO DEST" is to have 1. If the first parse failed, onServer is false
    // and the count may be wrong, which does no harm: this second parse fails alike and its error
    // is told before anything is counted.
    if (!parse(parser, command, arguments, onServer ? positional - 1 : positional, exitCode))
        return std::nullopt;
    QStringList others = parser.positionalArguments();
    if (onServer)
        return StoreArguments{StoreLocation::server(parser.value(server)), others, arguments};
    // Taking DIR out moves the later arguments up, so a command finds them at the same index
    // either way: DEST of backup is others.at(0) with DIR and with --server. The count checked
    // above keeps the index in range as long as storeIndex is below positional.
    const QString folder = others.takeAt(storeIndex);
    return StoreArguments{StoreLocation(folder), others, arguments};
}

int run(const Subcommand &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    if (command.options)
        command.options(parser);
    int exitCode = Success;
    const auto parsed = parseStore(parser, command, arguments, command.positional, command.storeIndex, exitCode);
    // Nothing to run: exitCode is Success after the help and Usage after a mistake.
    if (!parsed)
        return exitCode;
    // A command's own failures are caught where it knows what it did; what comes past it (a
    // module the store opens that cannot be loaded) is told the same way.
    try {
        return command.run(parser, *parsed);
    } catch (const UserError &e) {
        return fail(e.message());
    }
}

QString placeText(const StoreLocation &location)
{
    return location.isServer ? QStringLiteral("database '%1'").arg(location.conninfo) : location.directory;
}

int usageMistake(const Subcommand &command, const QString &mistake)
{
    err() << "inventory-cli " << command.name << ": " << mistake << Qt::endl
          << "Try 'inventory-cli help " << command.name << "'." << Qt::endl;
    return Usage;
}

QString commandHelp(const Subcommand &command, const QCommandLineParser &parser)
{
    QString text;
    QTextStream out(&text);
    out << "Usage: inventory-cli " << command.synopsis << Qt::endl << command.summary << Qt::endl;
    // Qt words the options; its own usage line would not name the command.
    const QString qtHelp = parser.helpText();
    // Keeps Qt's text from the heading "Options:" to its end; where the heading is not found, the
    // help goes on without a list of options.
    if (const qsizetype options = qtHelp.indexOf(QLatin1String("Options:")); options >= 0)
        out << Qt::endl << qtHelp.mid(options);
    if (command.notes) {
        // The notes may need a module (a server's rights come from its engine): the help stands
        // without them, saying why.
        try {
            out << Qt::endl << command.notes() << Qt::endl;
        } catch (const UserError &e) {
            out << Qt::endl << failureText(e.message()) << Qt::endl;
        }
    }
    out.flush();
    return text;
}

std::optional<qint64> wholeNumber(const Subcommand &command, const QCommandLineParser &parser, const QString &option,
                                  qint64 minimum, qint64 maximum)
{
    // ok turns false for empty text, for anything but a plain number ("2,000" too) and for a
    // number beyond 64 bits. The value is then 0, which could lie within the bounds, so ok has to
    // be tested as well. An option neither given nor defaulted reads as empty and is refused.
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value < minimum || value > maximum) {
        // The typed text goes in last: put in earlier, a "%3" inside it would be taken for a place
        // marker by the next arg().
        usageMistake(command, QStringLiteral("--%1 takes a whole number from %2 to %3, not '%4'")
                                  .arg(option)
                                  .arg(minimum)
                                  .arg(maximum)
                                  .arg(parser.value(option)));
        return std::nullopt;
    }
    return value;
}

QString dateArgument(const QString &text)
{
    return TextForms::localDateText(text);
}

void report(const QString &line, bool stdoutTaken)
{
    QTextStream(stdoutTaken ? stderr : stdout) << line << Qt::endl;
}

QString rows(qint64 count, const QString &what)
{
    QString words = what;
    // Only a count of exactly 1 is singular; 0 stays "0 rows".
    if (count == 1)
        words.replace(QLatin1String("rows"), QLatin1String("row"));
    return TextForms::locale().toString(count) + u' ' + words;
}

void refuseOutputName(const QString &path)
{
    // Both tests throw before writeFileOrStdout() calls its writer, so a refused path is left
    // untouched. A path that fails both is told of the link.
    if (NewFile::isLink(path))
        throw StoreError(linkRefusal(path));
    if (const QString refused = NewFile::nameRefusal(path); !refused.isEmpty())
        throw StoreError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), refused));
}

void writeFileOrStdout(const QString &path, const std::function<void(const QString &path)> &write)
{
    if (path != QLatin1String("-")) {
        refuseOutputName(path);
        write(path);
        return;
    }
    // Declared before the file read from it, and so destroyed after that file is closed; Windows
    // would not delete it while open. The folder goes away on a throw as well.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw StoreError(QStringLiteral("Cannot make a temporary folder: %1").arg(scratch.errorString()));
    // Only a path in the fresh folder, with no file made yet, so the writer starts as it would on
    // a new file of the user's.
    const QString file = scratch.filePath(QStringLiteral("out"));
    // The whole output is finished before standard output gets its first byte, so a writer that
    // throws leaves nothing half written there.
    write(file);
    QFile in(file);
    QFile out;
    if (!in.open(QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        throw StoreError(QStringLiteral("Cannot write to standard output"));
    while (!in.atEnd()) {
        // Blocks of 65,536 bytes keep memory use even for a large export: 150,000 bytes go out as
        // 65,536, 65,536 and 18,928.
        const QByteArray block = in.read(1 << 16);
        // Catches both an error, where write() returns -1, and a block taken only in part.
        if (out.write(block) != block.size())
            throw StoreError(QStringLiteral("Cannot write to standard output: %1").arg(out.errorString()));
    }
}

// The file must come in closed and is left open for the caller. Closing it later does not close
// standard input itself, since QFile does not own a descriptor it was handed.
void openFileOrStdin(QFile &file, const QString &path)
{
    // By descriptor, not by stdin's FILE: Qt for Windows takes a read from a pipe's FILE at its
    // end for a failure ("Unknown error"), where a read from the descriptor ends with no bytes.
    const bool opened = path == QLatin1String("-") ? file.open(fileno(stdin), QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw StoreError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
}

} // namespace CommandLine
