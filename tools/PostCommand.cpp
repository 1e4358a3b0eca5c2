// inventory-cli post receipts|issues DIR|--server CONNINFO [--listing FILE.pdf]: posts the entry
// rows as "Save" does, writing the entry listing as PDF where the window would show it in the preview.
#include "CommandLine.h"
#include "Commands.h"
#include "DataSetReportSource.h"
#include "InventoryStore.h"
#include "IssuePosting.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"
#include "ReportModule.h"
#include "UserError.h"

namespace {

void options(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("listing"), QStringLiteral("Write the entry listing to FILE.pdf."),
                      QStringLiteral("FILE.pdf")});
}

int post(const QCommandLineParser &parser, const CommandLine::StoreArguments &parsed)
{
    const QString kind = parsed.others.at(0);
    if (kind != QLatin1String("receipts") && kind != QLatin1String("issues"))
        return CommandLine::usageMistake(postSubcommand, QStringLiteral("post what: receipts or issues?"));
    const bool receipts = kind == QLatin1String("receipts");
    const QString listingFile = parser.value(QStringLiteral("listing"));

    try {
        // Before anything is posted, as the listing is written in the middle of the Save.
        CommandLine::refuseOutputName(listingFile);
        InventoryStore store(parsed.location);
        // A post reads only the entry rows and the stock rows it seeks: the histories, which it
        // only adds to, and the other kind's tables are never counted, which in a folder is a
        // read of every page of their files (a server counts from its census, at no cost).
        store.open(parsed.location.isServer ? RowCount::AtOpen : RowCount::AtFirstUse);
        installLineTotalRule(store);
        TTable &entries = receipts ? store.TPenerimaan_ : store.TPengeluaran_;
        const ShowListing showListing = [&] {
            if (listingFile.isEmpty())
                return;
            const auto listing = receipts ? ReportModule::Design::QPenerimaan_ : ReportModule::Design::QPengeluaran_;
            CommandLine::writeFileOrStdout(listingFile, [&](const QString &path) {
                reportModule().writePdf(listing, std::make_unique<DataSetReportSource>(entries), path);
            });
        };
        // Counted by their marks, not by the rows cleared down: rows marked by an earlier Save
        // that failed are not this run's, and a Save that fails part-way has posted rows too.
        const qint64 unpostedBefore = entries.unpostedCount();
        const auto said = [&] {
            const qint64 left = entries.unpostedCount();
            QString line = QStringLiteral("posted ")
                           + CommandLine::rows(unpostedBefore - left, receipts ? QStringLiteral("receipt rows")
                                                                               : QStringLiteral("issue rows"));
            if (left > 0)
                line += QStringLiteral(", ") + CommandLine::rows(left, QStringLiteral("rows"))
                        + QStringLiteral(" left unposted");
            return line;
        };
        try {
            if (receipts)
                postReceipts(store, showListing);
            else
                postIssues(store, showListing);
        } catch (const UserError &) {
            try {
                CommandLine::report(said(), true);
            } catch (const UserError &) {
                // The store cannot even be read now: its failure below is what the user must see.
            }
            throw;
        }
        CommandLine::report(said(), listingFile == QLatin1String("-"));
    } catch (const UserError &e) {
        return CommandLine::fail(e.message());
    }
    return CommandLine::Success;
}

// Only the listing is painted: a post without one needs no fonts.
bool writesListing(const QStringList &arguments)
{
    return std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
        return argument == QLatin1String("--listing") || argument.startsWith(QLatin1String("--listing="));
    });
}

} // namespace

const Subcommand postSubcommand = {
    .name = "post",
    .synopsis = "post receipts|issues DIR|--server CONNINFO [--listing FILE.pdf]",
    .positional = 2,
    .storeIndex = 1,
    .run = post,
    .options = options,
    .paints = writesListing,
    .summary = "Post the entry rows as Save does; --listing - writes the entry listing to stdout."};
