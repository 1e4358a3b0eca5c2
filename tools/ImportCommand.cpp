// inventory-cli import receipt-entries|issue-entries|stock DIR|--server CONNINFO FILE.csv: rows of a CSV file
// into an entry table, for the clerk to review and Save, or as new stock rows. The file is read
// a record at a time and each row written as it is read, all in one transaction: a bad line
// anywhere refuses the whole file, and a file of any length costs the memory of one row.
#include "CommandLine.h"
#include "Commands.h"
#include "Csv.h"
#include "LineTotalRule.h"
#include "RowTransfer.h"
#include "StoreError.h"
#include "TransferTables.h"

#include <QFile>

namespace {

int run(const QCommandLineParser &, const CommandLine::StoreArguments &parsed)
{
    const TransferTable *chosen = transferTable(parsed.others.at(0));
    if (!chosen || !chosen->importable)
        return CommandLine::usageMistake(importSubcommand,
                                         QStringLiteral("import into what: receipt-entries, issue-entries or stock?"));
    const QString source = parsed.others.at(1);

    try {
        QFile file;
        CommandLine::openFileOrStdin(file, source);
        Csv::Reader reader(file, source);
        const std::optional<Csv::Record> header = reader.next();
        if (!header)
            throw StoreError(QStringLiteral("%1 has no header row").arg(source));
        InventoryStore store(parsed.location);
        store.open();
        installLineTotalRule(store);
        TTable &table = store.*chosen->table;
        const TField *key = &table == &store.TPersedian ? store.TPersedianKodeBarang : nullptr;
        const qint64 added = RowTransfer::append(table, RowTransfer::fieldsOfHeader(table, *header),
                                                 [&reader] { return reader.next(); }, key);
        CommandLine::report(QStringLiteral("imported ") + CommandLine::rows(added, QLatin1String(chosen->rowsWord)));
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    return CommandLine::Success;
}

} // namespace

const Subcommand importSubcommand = {.name = "import",
                                     .synopsis =
                                         "import receipt-entries|issue-entries|stock DIR|--server CONNINFO FILE.csv",
                                     .positional = 3,
                                     .storeIndex = 1,
                                     .run = run,
                                     .summary = "Add the rows of FILE.csv (- is stdin) to an entry table, unposted, or "
                                                "as new stock rows; one bad line refuses the file."};
