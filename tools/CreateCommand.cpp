// inventory-cli create DIR|--server CONNINFO [--demo]: the five empty tables, or with the demo stock.
#include "CommandLine.h"
#include "Commands.h"
#include "DemoTables.h"
#include "StoreError.h"
#include "StoreTables.h"
#include "TableFolder.h"

namespace {

void options(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Fill the tables with a small demo stock.")});
}

int create(const QCommandLineParser &parser, const CommandLine::StoreArguments &parsed)
{
    const StoreLocation &location = parsed.location;
    const QString place = CommandLine::placeText(location);
    try {
        StoreTables::create(location);
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    if (!parser.isSet(QStringLiteral("demo"))) {
        CommandLine::report(QStringLiteral("created the five empty tables in %1").arg(place));
        return CommandLine::Success;
    }
    try {
        TableFolder folder(location);
        fillDemoTables(folder);
    } catch (const StoreError &e) {
        // Take the fresh tables away again, so that a second try starts clean.
        try {
            StoreTables::remove(location);
        } catch (const StoreError &) {
        }
        return CommandLine::fail(e.message());
    }
    CommandLine::report(QStringLiteral("created the five tables in %1 with the demo stock").arg(place));
    return CommandLine::Success;
}

// Whoever makes the tables on a server owns them; each clerk's role needs these rights.
QString serverRights()
{
    return QStringLiteral("On a server, a clerk's role needs:\n  ")
           + StoreTables::clerkRights().join(QStringLiteral("\n  "))
           + QStringLiteral("\n'inventory-cli grant ROLE --server CONNINFO' gives a role exactly these rights.");
}

} // namespace

const Subcommand createSubcommand = {.name = "create",
                                     .synopsis = "create DIR|--server CONNINFO [--demo]",
                                     .positional = 1,
                                     .storeIndex = 0,
                                     .run = create,
                                     .options = options,
                                     .summary = "Create the five empty tables in DIR, or with a small demo stock.",
                                     .notes = serverRights};
