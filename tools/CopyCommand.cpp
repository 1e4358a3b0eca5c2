// inventory-cli copy DIR --server CONNINFO, copy --server CONNINFO DIR: the five tables of a
// folder moved into a database in one transaction, or written back out as table files. The
// order on the command line is the direction; a target that holds rows is refused.
#include "CommandLine.h"
#include "Commands.h"
#include "StoreCopy.h"
#include "StoreError.h"
#include "StoreTables.h"

namespace {

int copy(const QCommandLineParser &, const CommandLine::StoreArguments &parsed)
{
    const StoreLocation &server = parsed.location;
    if (!server.isServer)
        return CommandLine::usageMistake(copySubcommand, QStringLiteral("--server CONNINFO is needed"));
    const StoreLocation folder(parsed.others.constFirst());
    const bool toServer = !parsed.given.constFirst().startsWith(QLatin1String("--server"));
    const StoreLocation &from = toServer ? folder : server;
    const StoreLocation &to = toServer ? server : folder;
    try {
        const qint64 rows = StoreTables::copy(from, to);
        CommandLine::report(
            QStringLiteral("copied ") + CommandLine::rows(rows, QStringLiteral("rows"))
            + QStringLiteral(" from %1 to %2").arg(CommandLine::placeText(from), CommandLine::placeText(to)));
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    return CommandLine::Success;
}

} // namespace

const Subcommand copySubcommand = {.name = "copy",
                                   .synopsis = "copy DIR --server CONNINFO | copy --server CONNINFO DIR",
                                   .positional = 2,
                                   .storeIndex = 1,
                                   .run = copy,
                                   .summary =
                                       "Copy the five tables of DIR into a database, or of a database into DIR."};
