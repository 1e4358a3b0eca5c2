// inventory-cli grant ROLE --server CONNINFO: gives a server role every right a clerk needs on
// the five tables and on what their triggers write, run by the tables' owner. A folder of table
// files has no roles: its files' permissions and group decide who may post.
#include "CommandLine.h"
#include "Commands.h"
#include "StoreError.h"
#include "StoreTables.h"

namespace {

int grant(const QCommandLineParser &, const CommandLine::StoreArguments &parsed)
{
    if (!parsed.location.isServer)
        return CommandLine::usageMistake(grantSubcommand,
                                         QStringLiteral("--server CONNINFO is needed: on a folder of tables the "
                                                        "files' permissions and group decide who may post"));
    const QString role = parsed.others.constFirst();
    try {
        StoreTables::grantClerkRights(parsed.location, role);
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    CommandLine::report(QStringLiteral("gave role '%1' a clerk's rights on the tables in %2")
                            .arg(role, CommandLine::placeText(parsed.location)));
    return CommandLine::Success;
}

QString rights()
{
    return QStringLiteral("The rights:\n  ") + StoreTables::clerkRights().join(QStringLiteral("\n  "));
}

} // namespace

const Subcommand grantSubcommand = {
    .name = "grant",
    .synopsis = "grant ROLE --server CONNINFO",
    .positional = 2,
    .storeIndex = 1,
    .run = grant,
    .summary = "Give a server role every right a clerk needs on the tables (run by their owner).",
    .notes = rights};
