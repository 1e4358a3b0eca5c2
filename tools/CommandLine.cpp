// Shared option reading and failure printing of the inventory-cli subcommands.
#include "CommandLine.h"

#include "FailureText.h"

#include <QTextStream>
#include <optional>

namespace CommandLine {

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

} // namespace

int fail(const QString &message)
{
    err() << failureText(message) << Qt::endl;
    return Failure;
}

bool parse(QCommandLineParser &parser, const Subcommand &command, const QStringList &arguments, int positional)
{
    QString mistake;
    if (!parser.parse(QStringList{QStringLiteral("inventory-cli")} + arguments))
        mistake = parser.errorText();
    else if (parser.positionalArguments().size() < positional)
        mistake = QStringLiteral("Missing argument.");
    else if (parser.positionalArguments().size() > positional)
        mistake = QStringLiteral("Too many arguments.");
    if (mistake.isEmpty())
        return true;
    usageMistake(command, mistake);
    return false;
}

int usageMistake(const Subcommand &command, const QString &mistake)
{
    err() << mistake << Qt::endl << "usage: inventory-cli " << command.synopsis << Qt::endl;
    return Usage;
}

std::optional<qint64> wholeNumber(const QCommandLineParser &parser, const QString &option, qint64 minimum,
                                  qint64 maximum)
{
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value < minimum || value > maximum) {
        err() << "--" << option << " takes a whole number from " << minimum << " to " << maximum << ", not '"
              << parser.value(option) << "'" << Qt::endl;
        return std::nullopt;
    }
    return value;
}

} // namespace CommandLine
