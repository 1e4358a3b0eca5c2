// inventory-cli export stock|receipts|issues|receipt-entries|issue-entries DIR|--server CONNINFO
// FILE.csv|FILE.xlsx [--from DATE --until DATE]: a table's rows as CSV or as a workbook (by the
// file's ending), the history tables optionally over a range of dates, selected as the report of
// that range selects them.
#include "CommandLine.h"
#include "Commands.h"
#include "DateRangeSelection.h"
#include "RowTransfer.h"
#include "StoreError.h"
#include "TransferTables.h"
#include "Xlsx.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Streams the rows of one dataset into one output, with both chosen from the arguments. run
// refuses a wrong table word or a bad mix of date options before it opens the store, then takes
// either the whole table or its range query. The target's name decides the writer: standard
// output, a workbook or a CSV file. A StoreError from the selection or the writing ends in the
// single handler at the bottom, while usage mistakes return earlier.
void options(QCommandLineParser &parser)
{
    parser.addOption(
        {QStringLiteral("from"), QStringLiteral("First date (receipts, issues)."), QStringLiteral("DATE")});
    parser.addOption(
        {QStringLiteral("until"), QStringLiteral("Last date (receipts, issues)."), QStringLiteral("DATE")});
}

int run(const QCommandLineParser &parser, const CommandLine::StoreArguments &parsed)
{
    const TransferTable *chosen = transferTable(parsed.others.at(0));
    if (!chosen)
        return CommandLine::usageMistake(
            exportSubcommand,
            QStringLiteral("export what: stock, receipts, issues, receipt-entries or issue-entries?"));
    const bool from = parser.isSet(QStringLiteral("from")), until = parser.isSet(QStringLiteral("until"));
    if (from != until)
        return CommandLine::usageMistake(exportSubcommand, QStringLiteral("--from and --until go together"));
    // A null rangeQuery marks a table that cannot be selected by date. Refusing it here lets the
    // code below dereference the member pointer whenever from is set.
    if (from && !chosen->rangeQuery)
        return CommandLine::usageMistake(exportSubcommand,
                                         QStringLiteral("only receipts and issues have dates to select"));
    const QString target = parsed.others.at(1);

    try {
        InventoryStore store(parsed.location);
        store.open();
        // The table is a pointer to member, resolved against this store, so rows is valid only
        // while store lives.
        TDataSet *rows = &(store.*chosen->table);
        if (from) {
            const QString first = CommandLine::dateArgument(parser.value(QStringLiteral("from")));
            const QString last = CommandLine::dateArgument(parser.value(QStringLiteral("until")));
            // The else takes any other range query for the issues: a third table with dates would
            // need its own branch here.
            if (chosen->rangeQuery == &InventoryStore::SPenerimaan)
                selectReceiptRange(store, first, last);
            else
                selectIssueRange(store, first, last);
            rows = &(store.*chosen->rangeQuery);
        }
        qint64 written = 0;
        // Tested before the workbook ending, so - gives CSV, and it skips the closing report,
        // which belongs to named files.
        if (target == QLatin1String("-")) {
            QFile out;
            if (!out.open(stdout, QIODevice::WriteOnly))
                throw StoreError(QStringLiteral("Cannot write to standard output"));
            written = RowTransfer::writeCsv(*rows, out);
        } else {
            // A file is replaced only once it is whole, and never through a link another user
            // may have planted under its name (QSaveFile would write the link's target).
            CommandLine::refuseOutputName(target);
            if (Xlsx::isWorkbookName(target)) {
                written = RowTransfer::writeXlsx(*rows, target);
            } else {
                QSaveFile out(target);
                if (!out.open(QIODevice::WriteOnly))
                    throw StoreError(QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
                written = RowTransfer::writeCsv(*rows, out);
                // QSaveFile keeps the rows in a temporary file until commit, so a throw from
                // writeCsv leaves an existing target as it was. Write errors on the way also make
                // commit return false.
                if (!out.commit())
                    throw StoreError(QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
            }
            CommandLine::report(QStringLiteral("exported ")
                                + CommandLine::rows(written, QLatin1String(chosen->rowsWord)) + QStringLiteral(" to ")
                                + target);
        }
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    return CommandLine::Success;
}

} // namespace

// For "export stock DIR out.csv" the store is taken from index 1, leaving others as stock and
// out.csv, the order run reads them in.
const Subcommand exportSubcommand = {
    .name = "export",
    .synopsis = "export stock|receipts|issues|receipt-entries|issue-entries DIR|--server CONNINFO FILE.csv|FILE.xlsx "
                "[--from DATE --until DATE]",
    .positional = 3,
    .storeIndex = 1,
    .run = run,
    .options = options,
    .summary = "Write a table's rows to FILE.csv (- is stdout) or, for a spreadsheet, to a workbook FILE.xlsx with "
               "typed cells; receipts and issues optionally between two dates."};
