// inventory-cli: does from a shell, on a folder of table files, what a clerk or an
// administrator would otherwise do by hand, with the program's own libraries. It never asks a
// question; failures go to stderr as the failure box would word them, help to stdout.
#include "CommandLine.h"
#include "Commands.h"
#include "ExactPath.h"
#include "ReportModule.h"
#include "StandardStreams.h"
#include "UserError.h"

#include <QCoreApplication>
#include <QTextStream>
#include <memory>

namespace {

const Subcommand *const subcommands[] = {
    &createSubcommand, &checkSubcommand, &generateSubcommand, &postSubcommand,
    &reportSubcommand, &exportSubcommand, &importSubcommand,  &backupSubcommand, &copySubcommand, &grantSubcommand,
};

const Subcommand *find(const QString &name)
{
    for (const Subcommand *s : subcommands) {
        if (name == QLatin1String(s->name))
            return s;
    }
    return nullptr;
}

// The help text is also the source of the manual page (help2man reads it), so its sections
// are laid out as that tool expects them.
void printHelp()
{
    QTextStream out(stdout);
    out << "Usage: inventory-cli COMMAND ARGUMENT...\n"
           "Keeps the stock tables of PT. Sarvanta from a shell: does on a folder of table files, or on a\n"
           "PostgreSQL database, what a clerk or an administrator would otherwise do by hand, with the\n"
           "program's own libraries.\n"
           "\nCommands:\n";
    for (const Subcommand *s : subcommands)
        out << "  " << s->synopsis << "\n      " << s->summary << "\n";
    out << "\nOptions:\n"
           "  -h, --help             print this help, or with a command that command's help, and exit\n"
           "      --version          print the version and exit\n"
           "\n'inventory-cli help COMMAND' prints the options of one command.\n"
           "\nDates on the command line and in CSV files are taken in ISO form (YYYY-MM-DD) in every\n"
           "locale, or in the locale's short form (Indonesian 20/12/2026, US English 12/20/2026).\n"
           "Numbers in CSV files take \".\" as the decimal point in every locale, or the locale's own\n"
           "separator (Indonesian \"2,5\"); no thousands separators. Exported files are UTF-8 CSV\n"
           "(RFC 4180) with a header row of the field names, ISO dates and \".\" as decimal point.\n"
           "FILE - is standard input or output.\n"
           "\n--server CONNINFO names a PostgreSQL database in place of the folder DIR: a libpq connection\n"
           "string or URI (\"host=db.example dbname=stock\"). A password is never taken from it; libpq\n"
           "reads one from ~/.pgpass, a service file or PGPASSWORD.\n"
           "\nExit status: 0 when the command did what it says, 1 when it failed (the reason is\n"
           "printed as the program's failure box words it), 2 for a wrong argument.\n"
        << Qt::flush;
}

int mistake(const QString &what)
{
    QTextStream(stderr) << "inventory-cli: " << what << "\nTry 'inventory-cli --help'." << Qt::endl;
    return CommandLine::Usage;
}

// Qt's own warnings (a missing XDG_RUNTIME_DIR, font and platform notices) are no words of
// the tool's: its stderr carries its failures only.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietQt);
    StandardStreams::carryBytes(); // "-" as a file is the file's bytes, on every system
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")
        || (first == QLatin1String("help") && argc == 2)) {
        printHelp();
        return CommandLine::Success;
    }
    if (first == QLatin1String("--version")) {
        QTextStream(stdout) << "inventory-cli " << INVENTORY_VERSION << Qt::endl;
        return CommandLine::Success;
    }
    if (argc < 2)
        return mistake(QStringLiteral("missing command"));
    for (int i = 1; i < argc; ++i)
        if (const QString refused = ExactPath::refusal(argv[i]); !refused.isEmpty())
            return mistake(refused);
    const bool help = first == QLatin1String("help");
    if (help && argc > 3)
        return mistake(QStringLiteral("help takes one command"));
    const QString name = help ? QString::fromLocal8Bit(argv[2]) : first;
    const Subcommand *chosen = find(name);
    if (!chosen)
        return mistake(QStringLiteral("unknown command '%1'").arg(name));

    // Reports are measured and painted with fonts, which need a GUI application: the report
    // module makes it, and only a command that paints loads that module.
    std::unique_ptr<QCoreApplication> app;
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (chosen->paints && chosen->paints(arguments) && !help) {
        try {
            app = reportModule().paintingApplication(argc, argv);
        } catch (const UserError &e) {
            return CommandLine::fail(e.message());
        }
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return CommandLine::run(*chosen, help ? QStringList{QStringLiteral("--help")} : app->arguments().mid(2));
}
