// inventory-cli report stock DIR --pdf FILE, report receipts|issues DIR --from TEXT --until TEXT
// --pdf FILE: the reports of the "Print" buttons, written as PDF. The date texts go into the
// statement exactly as the window's date boxes would pass them.
#include "CommandLine.h"
#include "Commands.h"
#include "DataSetReportSource.h"
#include "DateRangeSelection.h"
#include "InventoryStore.h"
#include "ReportDesigns.h"
#include "ReportOutput.h"
#include "UserError.h"

namespace {

int report(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("The PDF file to write."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("from"), QStringLiteral("First date (receipts, issues)."), QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("until"), QStringLiteral("Last date (receipts, issues)."), QStringLiteral("TEXT")});
    if (!CommandLine::parse(parser, reportSubcommand, arguments, 2))
        return CommandLine::Usage;
    const QString kind = parser.positionalArguments().at(0);
    const bool stock = kind == QLatin1String("stock");
    if (!stock && kind != QLatin1String("receipts") && kind != QLatin1String("issues"))
        return CommandLine::usageMistake(reportSubcommand, QStringLiteral("Report what: stock, receipts or issues?"));
    if (!parser.isSet(QStringLiteral("pdf")))
        return CommandLine::usageMistake(reportSubcommand, QStringLiteral("--pdf FILE is needed."));
    if (!stock && !(parser.isSet(QStringLiteral("from")) && parser.isSet(QStringLiteral("until"))))
        return CommandLine::usageMistake(reportSubcommand, QStringLiteral("--from and --until are needed."));
    const QString from = parser.value(QStringLiteral("from"));
    const QString until = parser.value(QStringLiteral("until"));

    try {
        InventoryStore store(parser.positionalArguments().at(1));
        store.open();
        std::unique_ptr<ReportDesign> design;
        if (stock) {
            design = ReportDesigns::createQPersediaan(std::make_unique<DataSetReportSource>(store.TPersedian));
        } else if (kind == QLatin1String("receipts")) {
            selectReceiptRange(store, from, until);
            design = ReportDesigns::createQPenerimaan(std::make_unique<DataSetReportSource>(store.SPenerimaan));
        } else {
            selectIssueRange(store, from, until);
            design = ReportDesigns::createQPengeluaran(std::make_unique<DataSetReportSource>(store.SPengeluaran));
        }
        writeReportPdf(*design, parser.value(QStringLiteral("pdf")));
    } catch (const UserError &e) {
        return CommandLine::fail(e.message());
    }
    return CommandLine::Success;
}

} // namespace

const Subcommand reportSubcommand = {"report", "report stock DIR --pdf FILE | report receipts|issues DIR --from TEXT --until TEXT --pdf FILE",
                                     report, true};
