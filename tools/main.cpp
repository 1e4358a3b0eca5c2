// inventory-cli: does from a shell, on a folder of table files, what a clerk or an
// administrator would otherwise do by hand, with the program's own libraries. It never asks a
// question; failures go to stderr as the failure box would word them.
#include "CommandLine.h"
#include "Commands.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const Subcommand *const subcommands[] = {
    &createSubcommand,
    &checkSubcommand,
    &generateSubcommand,
};

int printUsage()
{
    QTextStream err(stderr);
    err << "usage:" << Qt::endl;
    for (const Subcommand *s : subcommands)
        err << "  inventory-cli " << s->synopsis << Qt::endl;
    return CommandLine::Usage;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2)
        return printUsage();
    for (const Subcommand *s : subcommands) {
        if (arguments.at(1) == QLatin1String(s->name))
            return s->run(arguments.mid(2));
    }
    return printUsage();
}
