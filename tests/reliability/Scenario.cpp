// The scenario's rows are written through the store, as a clerk's typing would be; the checks
// read the tables with plain SQLite or libpq (Ledger).
#include "Scenario.h"

#include "InventoryStore.h"
#include "IssuePosting.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"
#include "StoreSchema.h"
#include "StoreTables.h"
#include "TableColumns.h"
#include "TableFiles.h"
#include "TestStore.h"
#include "TextForms.h"

#include <QDir>
#include <QFile>

namespace Scenario {

namespace {

// Absent from initialStock() and never received, so no posting of receipts can give it a stock
// row.
const QString unknownItem = QStringLiteral("ZZ");

// The padded number makes each value unique and lets the checks rebuild it from the row index
// alone: invoice(7) is F0007.
QString invoice(int i)
{
    return QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'));
}

QString issueName(int i)
{
    return QStringLiteral("Keluar %1").arg(i, 4, 10, QLatin1Char('0'));
}

// Items are taken in turn; receipt i goes to a new item "N1" once, issue i to "ZZ" once.
QString receiptItem(int i)
{
    // Rows 0 to 4 go to S1, S2, N1, S4 and S1; row 2 would otherwise have gone to S3. N1 is not in
    // initialStock(), so its expected totals start from zero.
    return i == 2 ? QStringLiteral("N1") : QStringLiteral("S%1").arg(i % 4 + 1);
}

QString issueItem(int i)
{
    // Row 3 takes the place of an S4 issue, so this case exists only when a scenario has at least
    // four rows.
    return i == 3 ? unknownItem : QStringLiteral("S%1").arg(i % 4 + 1);
}

// Texts are matched to fields by position, so a caller must list them in the table's field order.
// Fields past the end of the list are not set here.
void addRow(TDataSet &table, const QStringList &texts)
{
    table.append();
    for (int i = 0; i < texts.size(); ++i)
        table.fields().at(i)->setText(texts.at(i));
    table.post();
}

// Sorting brings equal values together, so comparing neighbours is enough. A value present three
// times is listed twice.
QStringList duplicates(QStringList values)
{
    values.sort();
    QStringList out;
    for (int i = 1; i < values.size(); ++i) {
        if (values[i] == values[i - 1])
            out << values[i];
    }
    return out;
}

// Values of `column` on the marked (or unmarked) rows of an entry table.
QStringList entryValues(const QString &dir, const QString &table, const QString &column, bool marked)
{
    QStringList out;
    // coalesce makes a null mark count as unmarked; a plain comparison with 0 would leave such
    // rows out of both selections.
    for (const QVariantList &r :
         Ledger::select(dir, table, QStringLiteral("SELECT %1 FROM %2 WHERE coalesce(%3, 0) %4 0")
                                        .arg(TableColumns::quoted(column), table,
                                             TableColumns::quoted(StoreSchema::postingMarkColumn()),
                                             marked ? QStringLiteral("<>") : QStringLiteral("="))))
        out << r.value(0).toString();
    return out;
}

// Duplicates are looked for first, so that a double posting is named as such and not as a plain
// mismatch. Both lists are then sorted because posting order does not matter. An empty result
// means they agree.
QString sameSet(const QString &what, QStringList history, QStringList marked)
{
    if (const QStringList twice = duplicates(history); !twice.isEmpty())
        return what + QStringLiteral(" posted twice: ") + twice.join(u' ');
    history.sort();
    marked.sort();
    if (history != marked)
        return what + QStringLiteral(" in history [%1] but posted [%2]").arg(history.join(u' '), marked.join(u' '));
    return QString();
}

} // namespace

void create(const QString &dir, int rows)
{
    StoreTables::create(TestStore::locationOf(dir));
    InventoryStore store(TestStore::locationOf(dir));
    store.open();
    installLineTotalRule(store);
    // One transaction spans the stock rows and all entry rows, and is committed only after the
    // last of them.
    Engine::Transaction bulk(store.engine);
    for (auto it = initialStock().cbegin(); it != initialStock().cend(); ++it)
        addRow(store.TPersedian, {it.key(), QStringLiteral("Kain"), TextForms::formatNumber(it->received),
                                  TextForms::formatNumber(it->issued), TextForms::formatNumber(it->onHand)});
    const QString day = TextForms::formatDate(QDate(2026, 12, 20));
    // The numbers cycle through 1 to 5 for receipts and 1 to 3 for issues, whole values that
    // doubles add without rounding. Row 7 becomes receipt F0007 for S4 with 3, and an issue of S4
    // with 2.
    for (int i = 0; i < rows; ++i) {
        addRow(store.TPenerimaan_, {receiptItem(i), QStringLiteral("Kain"), invoice(i), QStringLiteral("CV Benang"),
                                    day, QString::number(i % 5 + 1), QStringLiteral("3")});
        addRow(store.TPengeluaran_, {issueItem(i), issueName(i), day, QString::number(i % 3 + 1)});
    }
    bulk.commit();
}

void copy(const QString &from, const QString &dir)
{
    for (const QString &table : StoreSchema::tableNames()) {
        const QString name = TableFiles::fileName(table);
        // QFile::copy does not overwrite, so dir must exist and hold none of these files yet. The
        // first failure throws and leaves the files already copied in place.
        if (!QFile::copy(QDir(from).filePath(name), QDir(dir).filePath(name)))
            throw StoreError(QStringLiteral("Cannot copy %1 into %2").arg(name, dir));
    }
}

QMap<QString, Ledger::StockRow> initialStock()
{
    // Being static, the map outlives the returned copies, which share its data. The loop in
    // create() relies on this: its begin and end iterators come from two separate calls.
    static const QMap<QString, Ledger::StockRow> stock = {
        {QStringLiteral("S1"), {10, 4, 6}}, {QStringLiteral("S2"), {0, 0, 0}},
        {QStringLiteral("S3"), {100, 1, 99}}, {QStringLiteral("S4"), {7, 9, -2}}};
    return stock;
}

QString partialProblems(const QString &dir, int rows)
{
    if (QString p = Ledger::integrityProblems(dir); !p.isEmpty())
        return p;
    // A row counts as posted when it carries the mark or the clear-down has removed it (which
    // takes marked rows only); exactly those must be in the history, each once.
    QStringList invoices, names;
    for (int i = 0; i < rows; ++i) {
        invoices << invoice(i);
        names << issueName(i);
    }
    // Takes the values still waiting unmarked out of the full list; what remains must be in the
    // history. With three rows and F0001 unmarked, F0000 and F0002 are expected. The issue of the
    // unknown item drops out the same way while it stays unmarked.
    const auto posted = [](QStringList all, const QStringList &unposted) {
        for (const QString &v : unposted)
            all.removeOne(v);
        return all;
    };
    if (QString p = sameSet(
            QStringLiteral("receipts"),
            Ledger::column(dir, QStringLiteral("tbpenerimaan"), QStringLiteral("No.Faktur")),
            posted(invoices, entryValues(dir, QStringLiteral("tbpenerimaan_"), QStringLiteral("No.Faktur"), false)));
        !p.isEmpty())
        return p;
    if (QString p = sameSet(
            QStringLiteral("issues"),
            Ledger::column(dir, QStringLiteral("tbpengeluaran"), QStringLiteral("Nama Barang")),
            posted(names, entryValues(dir, QStringLiteral("tbpengeluaran_"), QStringLiteral("Nama Barang"), false)));
        !p.isEmpty())
        return p;
    return Ledger::sumProblems(dir, initialStock());
}

QString completeProblems(const QString &dir, int rows)
{
    if (QString p = Ledger::integrityProblems(dir); !p.isEmpty())
        return p;
    // Unlike in partialProblems(), the expected values do not depend on the marks: every receipt
    // must be in the history, and every issue but the one for the unknown item.
    QStringList invoices, names;
    for (int i = 0; i < rows; ++i) {
        invoices << invoice(i);
        if (issueItem(i) != unknownItem)
            names << issueName(i);
    }
    if (QString p = sameSet(QStringLiteral("receipts"),
                            Ledger::column(dir, QStringLiteral("tbpenerimaan"), QStringLiteral("No.Faktur")), invoices);
        !p.isEmpty())
        return p;
    if (QString p = sameSet(QStringLiteral("issues"),
                            Ledger::column(dir, QStringLiteral("tbpengeluaran"), QStringLiteral("Nama Barang")), names);
        !p.isEmpty())
        return p;
    const QStringList receiptsLeft = Ledger::column(dir, QStringLiteral("tbpenerimaan_"), QStringLiteral("No.Faktur"));
    if (!receiptsLeft.isEmpty())
        return QStringLiteral("receipt entry rows left after the clear-down: ") + receiptsLeft.join(u' ');
    const QStringList issuesLeft = Ledger::column(dir, QStringLiteral("tbpengeluaran_"), QStringLiteral("Kode Barang"));
    // With four or more rows exactly one issue entry, the unknown item's, must remain. Up to three
    // rows never include it, so an empty table is accepted there.
    if (issuesLeft != QStringList{unknownItem} && !(rows <= 3 && issuesLeft.isEmpty()))
        return QStringLiteral("issue entry rows left after the clear-down: [%1], only %2 expected")
            .arg(issuesLeft.join(u' '), unknownItem);
    return Ledger::sumProblems(dir, initialStock());
}

void save(const QString &dir)
{
    // The store is local, so it is destroyed before the caller goes on to read the tables through
    // Ledger.
    InventoryStore store(TestStore::locationOf(dir));
    store.open();
    installLineTotalRule(store);
    postReceipts(store, [] {});
    postIssues(store, [] {});
}

} // namespace Scenario
