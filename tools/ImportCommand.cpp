// inventory-cli import receipt-entries|issue-entries|stock DIR|--server CONNINFO FILE.csv|FILE.xlsx: rows of a
// CSV file or of a workbook's first sheet into an entry table, for the clerk to review and Save, or as
// new stock rows. The file is read a record at a time and each row written as it is read, all in
// one transaction: a bad line anywhere refuses the whole file, and a file of any length costs the
// memory of one row.
#include "CommandLine.h"
#include "Commands.h"
#include "Csv.h"
#include "LineTotalRule.h"
#include "RowTransfer.h"
#include "StoreError.h"
#include "TransferTables.h"
#include "Xlsx.h"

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
        const bool workbook = Xlsx::isWorkbookName(source);
        std::unique_ptr<Csv::Reader> csv;
        std::unique_ptr<Xlsx::Reader> sheet;
        if (workbook)
            sheet = Xlsx::reader(file, source);
        else
            csv = std::make_unique<Csv::Reader>(file, source);
        const RowTransfer::NextRecord next = [&] { return workbook ? sheet->next() : csv->next(); };
        const std::optional<Csv::Record> header = next();
        if (!header)
            throw StoreError(QStringLiteral("%1 has no header row").arg(source));
        InventoryStore store(parsed.location);
        store.open();
        installLineTotalRule(store);
        TTable &table = store.*chosen->table;
        const TField *key = &table == &store.TPersedian ? store.TPersedianKodeBarang : nullptr;
        const qint64 added =
            RowTransfer::append(table, RowTransfer::fieldsOfHeader(table, *header), next, key,
                                workbook ? RowTransfer::Texts::AsWritten : RowTransfer::Texts::Interchange);
        CommandLine::report(QStringLiteral("imported ") + CommandLine::rows(added, QLatin1String(chosen->rowsWord)));
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    return CommandLine::Success;
}

} // namespace

const Subcommand importSubcommand = {
    .name = "import",
    .synopsis = "import receipt-entries|issue-entries|stock DIR|--server CONNINFO FILE.csv|FILE.xlsx",
    .positional = 3,
    .storeIndex = 1,
    .run = run,
    .summary = "Add the rows of FILE.csv (- is stdin) or of the first sheet of FILE.xlsx to an entry table, unposted, "
               "or as new stock rows; one bad line refuses the file."};
