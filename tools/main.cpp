// inventory-cli: does from a shell, on a folder of table files, what a clerk or an
// administrator would otherwise do by hand, with the program's own libraries. It never asks a
// question; failures go to stderr as the failure box would word them.
#include "CommandLine.h"
#include "Commands.h"

#include <QGuiApplication>
#include <memory>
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
    const Subcommand *chosen = nullptr;
    for (const Subcommand *s : subcommands) {
        if (argc > 1 && QLatin1String(argv[1]) == QLatin1String(s->name))
            chosen = s;
    }
    // Reports are measured and painted with fonts, which need a GUI application; the tool never
    // shows a window, so it asks for no display either.
    std::unique_ptr<QCoreApplication> app;
    if (chosen && chosen->paints) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (!chosen)
        return printUsage();
    return chosen->run(app->arguments().mid(2));
}
