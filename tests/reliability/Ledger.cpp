// Plain SQLite or libpq reads of the tables, never through the store.
#include "Ledger.h"

#include "StoreSchema.h"
#include "StoredRows.h"
#include "TableColumns.h"
#include "TestStore.h"

namespace Ledger {

std::vector<QVariantList> select(const QString &dir, const QString &table, const QString &sql)
{
    return StoredRows::select(TestStore::locationOf(dir), table, sql);
}

QString integrityProblems(const QString &dir)
{
    QStringList problems;
    if (TestStore::locationOf(dir).isServer)
        return QString();
    for (const QString &table : StoreSchema::tableNames()) {
        const auto rows = select(dir, table, QStringLiteral("PRAGMA integrity_check"));
        // A sound file answers with exactly one row, "ok". No rows at all is reported as
        // unreadable, and of several complaints only the first is kept for each table.
        if (rows.size() != 1 || rows.front().value(0).toString() != QLatin1String("ok"))
            problems << table + QStringLiteral(": ")
                            + (rows.empty() ? QStringLiteral("cannot be read") : rows.front().value(0).toString());
    }
    return problems.join(u'\n');
}

QMap<QString, StockRow> stock(const QString &dir)
{
    QMap<QString, StockRow> out;
    for (const QVariantList &r : select(dir, QStringLiteral("tbpersediaan"),
                                        QStringLiteral("SELECT \"Kode Barang\", \"Banyak Barang Masuk\", "
                                                       "\"Banyak Barang Keluar\", \"Stock Akhir\" FROM tbpersediaan")))
        out.insert(r.value(0).toString(), {r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble()});
    return out;
}

// The prefix test covers both the history table and its entry table with the trailing underscore;
// every other table name is read as issues.
QMap<QString, double> quantities(const QString &dir, const QString &table)
{
    const QString field = table.startsWith(QLatin1String("tbpenerimaan")) ? QStringLiteral("Banyak Barang Masuk")
                                                                          : QStringLiteral("Banyak Barang Keluar");
    QMap<QString, double> out;
    // A new code starts at 0 and repeated codes add up, so rows of 2 and 3 for S1 give 5.
    for (const QVariantList &r : select(dir, table,
                                        QStringLiteral("SELECT \"Kode Barang\", \"%1\" FROM %2").arg(field, table)))
        out[r.value(0).toString()] += r.value(1).toDouble();
    return out;
}

// Repeated values are kept, which is how the scenario checks notice a row posted twice.
QStringList column(const QString &dir, const QString &table, const QString &name)
{
    QStringList out;
    for (const QVariantList &r :
         select(dir, table, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(TableColumns::quoted(name), table)))
        out << r.value(0).toString();
    return out;
}

int markedRows(const QString &dir, const QString &table)
{
    const auto rows = select(dir, table,
                             QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                 .arg(table, TableColumns::quoted(StoreSchema::postingMarkColumn())));
    // An empty result gives -1, so it cannot be mistaken for a table with no marked rows.
    return rows.empty() ? -1 : rows.front().value(0).toInt();
}

QString sumProblems(const QString &dir, const QMap<QString, StockRow> &before)
{
    const QMap<QString, StockRow> after = stock(dir);
    const QMap<QString, double> received = quantities(dir, QStringLiteral("tbpenerimaan"));
    const QMap<QString, double> issued = quantities(dir, QStringLiteral("tbpengeluaran"));
    // The union of all four key sets also catches a stock row that vanished, one that appeared
    // from nowhere, and history for an item without a stock row.
    QStringList codes = after.keys() + before.keys() + received.keys() + issued.keys();
    codes.removeDuplicates();
    for (const QString &code : codes) {
        const StockRow start = before.value(code);
        // An item missing from before starts at zero. With S1 starting at 10/4, receipts of 5 and
        // issues of 2 make 15/6/9; the starting onHand is not used, since it is derived again from
        // the other two.
        const StockRow expected{start.received + received.value(code), start.issued + issued.value(code),
                                start.received + received.value(code) - start.issued - issued.value(code)};
        const StockRow actual = after.value(code);
        // A missing stock row reads as zeros, which would equal an expected 0/0/0, so a received
        // item must also be present in the table. The comparison is exact, which suits quantities
        // that are whole numbers.
        if (!(actual == expected) || (!after.contains(code) && received.contains(code)))
            return QStringLiteral("%1: stock row holds %2/%3/%4, its history makes %5/%6/%7")
                .arg(code)
                .arg(actual.received).arg(actual.issued).arg(actual.onHand)
                .arg(expected.received).arg(expected.issued).arg(expected.onHand);
    }
    return QString();
}

} // namespace Ledger
