// inventory-cli import receipt-entries|issue-entries|stock DIR|--server CONNINFO FILE.csv: rows of a CSV file
// into an entry table, for the clerk to review and Save, or as new stock rows. The whole file
// is read and checked before anything is written, and written in one transaction.
#include "CommandLine.h"
#include "Commands.h"
#include "Csv.h"
#include "LineTotalRule.h"
#include "RowTransfer.h"
#include "StoreError.h"
#include "TransferTables.h"

#include <QStringDecoder>

namespace {

QString utf8Text(const QByteArray &data, const QString &source)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(data);
    if (decoder.hasError())
        throw StoreError(QStringLiteral("%1 is not UTF-8 text").arg(source));
    return text;
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    int exitCode = CommandLine::Success;
    const auto parsed = CommandLine::parseStore(parser, importSubcommand, arguments, 3, 1, exitCode);
    if (!parsed)
        return exitCode;
    const TransferTable *chosen = transferTable(parsed->others.at(0));
    if (!chosen || !chosen->importable)
        return CommandLine::usageMistake(importSubcommand,
                                         QStringLiteral("import into what: receipt-entries, issue-entries or stock?"));
    const QString source = parsed->others.at(1);

    try {
        const QString text = utf8Text(CommandLine::readFileOrStdin(source), source);
        const std::vector<Csv::Record> records = Csv::parse(text);
        InventoryStore store(parsed->location);
        store.open();
        installLineTotalRule(store);
        TTable &table = store.*chosen->table;
        if (records.empty())
            throw StoreError(QStringLiteral("%1 has no header row").arg(source));
        const RowTransfer::Rows rows = RowTransfer::read(RowTransfer::fieldsOfHeader(table, records.front()), records, 1);
        const TField *key = &table == &store.TPersedian ? store.TPersedianKodeBarang : nullptr;
        const int added = RowTransfer::append(table, rows, key);
        CommandLine::report(QStringLiteral("imported ") + CommandLine::rows(added, QLatin1String(chosen->rowsWord)));
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    return CommandLine::Success;
}

} // namespace

const Subcommand importSubcommand = {
    "import", "import receipt-entries|issue-entries|stock DIR|--server CONNINFO FILE.csv", run, false,
    "Add the rows of FILE.csv (- is stdin) to an entry table, unposted, or as new stock rows; one bad line refuses the file."};
