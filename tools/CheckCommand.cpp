// inventory-cli check DIR|--server CONNINFO: opens the five tables as the program does at start
// and says what fails, then what a Save or a report would fail on: what the values hold
// (StoreAudit.h), what this user may not write, and every pending entry row tried as a Save
// would post it, in a transaction that is rolled back, so nothing is written. The program stops
// at the first table that fails; to name every failing one, each table is opened once more on
// its own.
#include "CommandLine.h"
#include "Commands.h"
#include "InventoryStore.h"
#include "IssuePosting.h"
#include "ReceiptPosting.h"
#include "StoreAudit.h"
#include "StoreError.h"

#include <QTextStream>

namespace {

TTable InventoryStore::*const tables[] = {&InventoryStore::TPersedian, &InventoryStore::TPenerimaan,
                                          &InventoryStore::TPengeluaran, &InventoryStore::TPenerimaan_,
                                          &InventoryStore::TPengeluaran_};

int check(const QCommandLineParser &, const CommandLine::StoreArguments &parsed)
{
    const StoreLocation &location = parsed.location;

    // A failure that is no table's own (the server cannot be reached) comes from each table
    // alike and is said once.
    QStringList failures;
    for (TTable InventoryStore::*table : tables) {
        InventoryStore store(location);
        try {
            (store.*table).open();
        } catch (const StoreError &e) {
            if (!failures.contains(e.message()))
                failures << e.message();
        }
    }
    for (const QString &failure : failures)
        CommandLine::fail(failure);
    bool anyFailed = !failures.isEmpty();
    // All five together, as at start: this can still fail where each alone opens.
    if (!anyFailed) {
        InventoryStore store(location);
        try {
            store.open();
        } catch (const StoreError &e) {
            return CommandLine::fail(e.message());
        }
        QTextStream(stdout) << "All five tables open." << Qt::endl;
        try {
            QStringList findings = auditStore(store, location);
            const QStringList lacks = store.engine.writeAccessLacks();
            findings << lacks;
            if (location.isServer && !lacks.isEmpty())
                findings << QStringLiteral("'inventory-cli grant ROLE --server CONNINFO', run by the tables' owner, "
                                           "gives a role every right a clerk needs");
            // The pending rows tried as a Save would post them, then rolled back.
            findings << tryReceipts(store) << tryIssues(store);
            for (const QString &finding : findings)
                CommandLine::fail(finding);
            anyFailed = !findings.isEmpty();
        } catch (const StoreError &e) {
            return CommandLine::fail(e.message());
        }
    }
    return anyFailed ? CommandLine::Failure : CommandLine::Success;
}

} // namespace

const Subcommand checkSubcommand = {.name = "check",
                                    .synopsis = "check DIR|--server CONNINFO",
                                    .positional = 1,
                                    .storeIndex = 0,
                                    .run = check,
                                    .summary =
                                        "Open the five tables as the program does, read every value, try every pending "
                                        "entry row as Save would (writing nothing) and say what fails or disagrees."};
