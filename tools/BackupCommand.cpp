// inventory-cli backup DIR|--server CONNINFO DEST: a consistent copy of the five tables as
// table files, while the program may be running. All five are read at one moment, so a Save
// that commits to several tables is in the copy entirely or not at all. A folder's files are
// each copied with SQLite's online backup, which copies pages as SQLite sees them rather than a
// file caught mid-write; a database's tables are written out as a copy to a folder writes them.
#include "CommandLine.h"
#include "Commands.h"
#include "Engine.h"
#include "EngineFactory.h"
#include "StoreCopy.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableFileBackup.h"
#include "TableFiles.h"

namespace {

void backUpFolder(const QString &directory, const QString &destination)
{
    // The program's writers stand aside from before the files are first opened, so that a
    // long Save is waited for rather than met with a busy timeout.
    const TableFiles::BackupHold hold(directory);
    // The files are first opened as the program opens them, for its messages on a missing or
    // damaged one; the copy itself is SQLite's own and reads through a connection of its own.
    {
        Engine engine(connectEngine(directory));
        for (const QString &table : StoreSchema::tableNames())
            engine.attach(table);
    }
    TableFiles::backUp(directory, destination);
}

int run(const QCommandLineParser &, const CommandLine::StoreArguments &parsed)
{
    const QString destination = parsed.others.at(0);
    try {
        if (parsed.location.isServer) {
            // A backup never overwrites, though a copy fills tables that are there and empty.
            TableFiles::refuseExisting(destination);
            StoreTables::copy(parsed.location, StoreLocation(destination));
        } else {
            backUpFolder(parsed.location.directory, destination);
        }
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    CommandLine::report(QStringLiteral("copied the five tables to %1").arg(destination));
    return CommandLine::Success;
}

} // namespace

const Subcommand backupSubcommand = {.name = "backup",
                                     .synopsis = "backup DIR|--server CONNINFO DEST",
                                     .positional = 2,
                                     .storeIndex = 0,
                                     .run = run,
                                     .summary = "Copy the five tables of DIR, or of a database, into the folder DEST "
                                                "as table files, all read at one moment, also while the program runs."};
