// inventory-cli: does from a shell, on a folder of table files, what a clerk or an
// administrator would otherwise do by hand, with the program's own libraries. It never asks a
// question; failures go to stderr as the failure box would word them.
#include "CommandLine.h"
#include "Commands.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

const Subcommand *const subcommands[] = {
    &createSubcommand,
    &checkSubcommand,
    &generateSubcommand,
    &postSubcommand,
    &reportSubcommand,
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
    // Reports are measured and painted with fonts, which need a GUI application; the tool never
    // shows a window, so it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2)
        return printUsage();
    for (const Subcommand *s : subcommands) {
        if (arguments.at(1) == QLatin1String(s->name))
            return s->run(arguments.mid(2));
    }
    return printUsage();
}
