// inventory-cli report stock DIR --pdf FILE, report receipts|issues DIR --from DATE --until DATE
// --pdf FILE (--server CONNINFO in place of DIR): the reports of the "Print" buttons, written as PDF. The date texts go
// into the statement exactly as the window's date boxes would pass them.
#include "CommandLine.h"
#include "Commands.h"
#include "DataSetReportSource.h"
#include "DateRangeSelection.h"
#include "InventoryStore.h"
#include "ReportModule.h"
#include "UserError.h"

namespace {

// Prints one dataset of the store through a report design into a PDF. run checks the kind and the
// options it needs before opening the store; receipts and issues then go through their date
// selection, while stock uses its table directly. The chosen dataset is wrapped as a report source
// and handed to the report module, which writes to the path that the output helper supplies.
void options(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("The PDF file to write."), QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("from"), QStringLiteral("First date (receipts, issues)."), QStringLiteral("DATE")});
    parser.addOption(
        {QStringLiteral("until"), QStringLiteral("Last date (receipts, issues)."), QStringLiteral("DATE")});
}

int report(const QCommandLineParser &parser, const CommandLine::StoreArguments &parsed)
{
    const QString kind = parsed.others.at(0);
    const bool stock = kind == QLatin1String("stock");
    if (!stock && kind != QLatin1String("receipts") && kind != QLatin1String("issues"))
        return CommandLine::usageMistake(reportSubcommand, QStringLiteral("report what: stock, receipts or issues?"));
    if (!parser.isSet(QStringLiteral("pdf")))
        return CommandLine::usageMistake(reportSubcommand, QStringLiteral("--pdf FILE is needed"));
    // Receipts and issues need both dates, as they have no undated form here: with --from alone
    // the command stops, while stock passes without either.
    if (!stock && !(parser.isSet(QStringLiteral("from")) && parser.isSet(QStringLiteral("until"))))
        return CommandLine::usageMistake(reportSubcommand, QStringLiteral("--from and --until are needed"));
    const QString from = CommandLine::dateArgument(parser.value(QStringLiteral("from")));
    const QString until = CommandLine::dateArgument(parser.value(QStringLiteral("until")));

    try {
        InventoryStore store(parsed.location);
        store.open();
        // design and rows start as the stock pair and must change together, or one kind's rows
        // would be laid out by another kind's design.
        ReportModule::Design design = ReportModule::Design::QPersediaan;
        TDataSet *rows = &store.TPersedian;
        if (kind == QLatin1String("receipts")) {
            // The selection comes before the report source is built over the same query, so that
            // the PDF holds the chosen range.
            selectReceiptRange(store, from, until);
            design = ReportModule::Design::QPenerimaan;
            rows = &store.SPenerimaan;
        } else if (kind == QLatin1String("issues")) {
            selectIssueRange(store, from, until);
            design = ReportModule::Design::QPengeluaran;
            rows = &store.SPengeluaran;
        }
        // The callback writes to the path it is given, not to the option's value, which may be -
        // for stdout. It captures design and rows by reference, so it must run while store is
        // open.
        CommandLine::writeFileOrStdout(parser.value(QStringLiteral("pdf")), [&](const QString &path) {
            reportModule().writePdf(design, std::make_unique<DataSetReportSource>(*rows), path);
        });
    } catch (const UserError &e) {
        return CommandLine::fail(e.message());
    }
    return CommandLine::Success;
}

} // namespace

// paints answers true whatever the arguments, since a successful report involves painting a PDF,
// unlike a command that paints only on request.
const Subcommand reportSubcommand = {
    .name = "report",
    .synopsis = "report stock DIR|--server CONNINFO --pdf FILE | report receipts|issues DIR|--server CONNINFO --from "
                "DATE --until DATE --pdf FILE",
    .positional = 2,
    .storeIndex = 1,
    .run = report,
    .options = options,
    .paints = [](const QStringList &) { return true; },
    .summary = "Write a report as PDF; FILE - is stdout. Dates in ISO form or the locale's short form."};
