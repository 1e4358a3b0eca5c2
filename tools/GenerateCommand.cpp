// inventory-cli generate DIR|--server CONNINFO --items N --receipts N --issues N [--seed S]: bulk
// data for the benchmarks. Everything is made inside the engine by INSERT ... SELECT over a
// counting recursive CTE in one transaction, so 10^6 rows take seconds; the quantities, prices, dates and items
// come from a small integer hash of the row number and the seed, so a seed always gives the
// same tables. The stock rows are summed from the history rows at the end.
#include "CommandLine.h"
#include "Commands.h"
#include "SqlStatement.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "StoreTables.h"
#include "TableFolder.h"

#include <QTextStream>

namespace {

// Item codes are a letter and four digits ("A0000" to "Z9999").
constexpr qint64 maxItems = 26 * 10000;
constexpr qint64 maxRows = 100'000'000;

// Counting rows 0 .. count-1 as `j`, with three hash values a, b, c of j and the seed, plus
// the named lists of `lists` ("kind(k, name) AS (VALUES ...)").
QString numbered(qint64 count, qint64 seed, int salt, const QString &lists = QString())
{
    return QStringLiteral(
               "WITH RECURSIVE n(j) AS (SELECT 0 WHERE %1 > 0 UNION ALL SELECT j + 1 FROM n WHERE j + 1 < %1), "
               "h1(j, a) AS (SELECT j, (j * 2654435761 + %2 * 40503 + %3) % 4294967291 FROM n), "
               "h2(j, a, b) AS (SELECT j, a, (a * 48271 + %3) % 2147483647 FROM h1), "
               "h(j, a, b, c) AS (SELECT j, a, b, (b * 48271) % 2147483647 FROM h2)%4 ")
        .arg(count)
        .arg(seed)
        .arg(salt)
        .arg(lists.isEmpty() ? QString() : QStringLiteral(", ") + lists);
}

// The two places where the engines' SQL differs and no common form exists: date arithmetic,
// and a join that keeps the counter as the outer loop (SQLite's CROSS JOIN ... ON, which the
// server does not take; its planner keeps the order of a plain join over a CTE anyway).
struct Dialect {
    QString join;
    QString dayOf; // %1: a day number from 2025-01-01
};

Dialect dialectOf(const StoreLocation &location)
{
    if (location.isServer)
        return {QStringLiteral("JOIN"), QStringLiteral("DATE '2025-01-01' + CAST(%1 AS integer)")};
    return {QStringLiteral("CROSS JOIN"), QStringLiteral("date('2025-01-01', '+' || %1 || ' days')")};
}

void generate(TableFolder &folder, const Dialect &dialect, qint64 items, qint64 receipts, qint64 issues, qint64 seed)
{
    Engine &engine = folder.engine();
    const QString stock = folder.table(QStringLiteral("tbpersediaan"));
    const QString receiptHistory = folder.table(QStringLiteral("tbpenerimaan"));
    const QString issueHistory = folder.table(QStringLiteral("tbpengeluaran"));

    Engine::Transaction transaction(engine);
    for (const QString &table : StoreSchema::tableNames()) {
        SqlStatement any(engine.handle(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(folder.table(table)));
        any.step();
        if (any.columnInt(0) != 0)
            throw StoreError(QStringLiteral("generate fills empty tables only, and %1 holds rows").arg(table));
    }

    // The stock rows, filled by one statement, take consecutive rowids from the first one, which
    // the history rows use to pick their item (a server's row keys need not start at 1: a
    // rolled-back fill uses up its numbers). CROSS JOIN keeps the counter as the outer loop, so
    // rows go in in their numbers' order.
    engine.exec(numbered(items, seed, 1,
                         QStringLiteral("kind(k, name) AS (VALUES (0, 'Kain Katun'), (1, 'Kain Rayon'), "
                                        "(2, 'Benang'), (3, 'Kain Drill'), (4, 'Kain Blacu'), (5, 'Batik Cap'), "
                                        "(6, 'Kain Sutra'), (7, 'Kain Denim')), "
                                        "colour(c, name) AS (VALUES (0, 'Putih'), (1, 'Hitam'), (2, 'Merah'), "
                                        "(3, 'Biru'), (4, 'Hijau'), (5, 'Kuning'), (6, 'Abu'), (7, 'Coklat'), "
                                        "(8, 'Ungu'), (9, 'Krem'))"))
                + QStringLiteral("INSERT INTO %1 SELECT substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ', 1 + j / 10000, 1) "
                                 "|| substr(CAST(10000 + j % 10000 AS TEXT), 2), "
                                 "kind.name || ' ' || colour.name, 0, 0, 0 FROM h "
                                 "%2 kind ON kind.k = a % 8 %2 colour ON colour.c = b % 10")
                      .arg(stock, dialect.join));
    engine.exec(
        numbered(receipts, seed, 2,
                 QStringLiteral("supplier(s, name) AS (VALUES (0, 'PT. Sinar Tekstil'), "
                                "(1, 'CV. Maju Jaya'), (2, 'PT. Indo Rayon'), (3, 'UD. Warna Abadi'), "
                                "(4, 'PT. Kapas Nusantara'), (5, 'CV. Batik Makmur'))"))
        + QStringLiteral(
              "INSERT INTO %1 SELECT item.\"Kode Barang\", item.\"Nama Barang\", "
              "'F' || substr(CAST(1000000000 + j + 1 AS TEXT), 2), supplier.name, "
              "%4, 10 + b % 91, "
              "1000 * (5 + c % 96), (10 + b % 91) * 1000 * (5 + c % 96) FROM h "
              "%5 %2 AS item ON item.rowid = (SELECT min(rowid) FROM %2) + a % %3 %5 supplier ON supplier.s = b % 6")
              .arg(receiptHistory, stock)
              .arg(items)
              .arg(dialect.dayOf.arg(QStringLiteral("(c % 730)")), dialect.join));
    engine.exec(numbered(issues, seed, 3)
                + QStringLiteral("INSERT INTO %1 SELECT item.\"Kode Barang\", item.\"Nama Barang\", "
                                 "%4, 1 + b % 20 FROM h "
                                 "%5 %2 AS item ON item.rowid = (SELECT min(rowid) FROM %2) + a % %3")
                      .arg(issueHistory, stock)
                      .arg(items)
                      .arg(dialect.dayOf.arg(QStringLiteral("(c % 730)")), dialect.join));

    engine.exec(
        QStringLiteral("UPDATE %1 SET \"Banyak Barang Masuk\" = total.sum FROM "
                       "(SELECT \"Kode Barang\" AS code, sum(\"Banyak Barang Masuk\") AS sum FROM %2 GROUP BY 1) "
                       "AS total WHERE tbpersediaan.\"Kode Barang\" = total.code")
            .arg(stock, receiptHistory));
    engine.exec(
        QStringLiteral("UPDATE %1 SET \"Banyak Barang Keluar\" = total.sum FROM "
                       "(SELECT \"Kode Barang\" AS code, sum(\"Banyak Barang Keluar\") AS sum FROM %2 GROUP BY 1) "
                       "AS total WHERE tbpersediaan.\"Kode Barang\" = total.code")
            .arg(stock, issueHistory));
    engine.exec(QStringLiteral("UPDATE %1 SET \"Stock Akhir\" = \"Banyak Barang Masuk\" - \"Banyak Barang Keluar\"")
                    .arg(stock));
    transaction.commit();
}

constexpr QLatin1StringView itemsOption("items"), receiptsOption("receipts"), issuesOption("issues"),
    seedOption("seed");

void options(QCommandLineParser &parser)
{
    parser.addOption({itemsOption, QStringLiteral("Stock rows."), QStringLiteral("N")});
    parser.addOption({receiptsOption, QStringLiteral("Receipt history rows."), QStringLiteral("N")});
    parser.addOption({issuesOption, QStringLiteral("Issue history rows."), QStringLiteral("N")});
    parser.addOption(
        {seedOption, QStringLiteral("Seed of the made-up values."), QStringLiteral("S"), QStringLiteral("1")});
}

int run(const QCommandLineParser &parser, const CommandLine::StoreArguments &parsed)
{
    StoreLocation location = parsed.location;
    location.statementBoundMs = 0; // one statement fills a whole table: 10^7 rows take minutes
    for (const QLatin1StringView required : {itemsOption, receiptsOption, issuesOption}) {
        if (!parser.isSet(required)) {
            return CommandLine::usageMistake(generateSubcommand, QStringLiteral("--%1 is required").arg(required));
        }
    }
    const auto items = CommandLine::wholeNumber(generateSubcommand, parser, itemsOption, 0, maxItems);
    const auto receipts = CommandLine::wholeNumber(generateSubcommand, parser, receiptsOption, 0, maxRows);
    const auto issues = CommandLine::wholeNumber(generateSubcommand, parser, issuesOption, 0, maxRows);
    const auto seed = CommandLine::wholeNumber(generateSubcommand, parser, seedOption, 0, 1'000'000'000);
    if (!items || !receipts || !issues || !seed)
        return CommandLine::Usage;
    if (*items == 0 && *receipts + *issues > 0) {
        return CommandLine::usageMistake(generateSubcommand, QStringLiteral("history rows need at least one item"));
    }

    try {
        if (!StoreTables::anyExists(location))
            StoreTables::create(location);
        TableFolder folder(location);
        generate(folder, dialectOf(location), *items, *receipts, *issues, *seed);
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    CommandLine::report(QStringLiteral("generated ") + CommandLine::rows(*items, QStringLiteral("stock rows, "))
                        + CommandLine::rows(*receipts, QStringLiteral("receipt rows and "))
                        + CommandLine::rows(*issues, QStringLiteral("issue rows")));
    return CommandLine::Success;
}

} // namespace

const Subcommand generateSubcommand = {
    .name = "generate",
    .synopsis = "generate DIR|--server CONNINFO --items N --receipts N --issues N [--seed S]",
    .positional = 1,
    .storeIndex = 0,
    .run = run,
    .options = options,
    .summary = "Fill empty tables with N made-up rows each, for benchmarks."};
