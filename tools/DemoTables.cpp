// The demo stock: items of yarn, cloth and finishing goods with a quarter's receipts and
// issues. The stock rows are summed from the history here, so they always agree with it.
#include "DemoTables.h"

#include "SqlStatement.h"
#include "StoreSchema.h"
#include "TableFolder.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <vector>

namespace {

// The code is the key by which the receipts and issues below refer to an item; the name is kept
// only here and looked up by nameOf().
struct Item {
    const char *code;
    const char *name;
};

// Each code used in the lists below must stand here once. Stock rows are written from this list,
// so a movement of an unlisted code would enter the history with no name and be counted in no
// stock row.
const Item items[] = {
    {"B001", "Benang Katun 30s"}, {"B002", "Benang Polyester"}, {"B003", "Benang Rayon"},
    {"K001", "Kain Katun Putih"}, {"K002", "Kain Blacu"},       {"K003", "Kain Drill Khaki"},
    {"K004", "Kain Batik Cap"},   {"K005", "Kain Rayon Motif"}, {"K006", "Kain Denim Biru"},
    {"K007", "Kain Sutra Alam"},  {"P001", "Pewarna Indigo"},   {"P002", "Kanji Tekstil"},
};

// Holds neither the item's name nor the amount; writeReceipt() adds both. The price is for one
// unit.
struct Receipt {
    const char *code;
    const char *invoice;
    const char *supplier;
    QDate date;
    double quantity;
    double price;
};

// Receipts already posted, which count towards the stock. A code may come more than once: B001 has
// 200 and 100, so 300 received.
const Receipt receipts[] = {
    {"B001", "F-0101", "PT. Kapas Nusantara", {2026, 1, 5}, 200, 18500},
    {"B002", "F-0102", "CV. Maju Jaya", {2026, 1, 5}, 150, 21000},
    {"B003", "F-0103", "PT. Indo Rayon", {2026, 1, 8}, 120, 24000},
    {"K001", "F-0104", "PT. Sinar Tekstil", {2026, 1, 12}, 300, 32000},
    {"K002", "F-0105", "PT. Sinar Tekstil", {2026, 1, 12}, 250, 15500},
    {"K003", "F-0106", "CV. Maju Jaya", {2026, 1, 20}, 180, 41000},
    {"K004", "F-0107", "CV. Batik Makmur", {2026, 2, 2}, 60, 125000},
    {"K005", "F-0108", "PT. Indo Rayon", {2026, 2, 3}, 140, 36500},
    {"K006", "F-0109", "PT. Denim Prima", {2026, 2, 10}, 100, 58000},
    {"K007", "F-0110", "UD. Sutra Sengkang", {2026, 2, 14}, 40, 210000},
    {"P001", "F-0111", "UD. Warna Abadi", {2026, 2, 16}, 25, 95000},
    {"P002", "F-0112", "UD. Warna Abadi", {2026, 2, 16}, 50, 12000},
    {"B001", "F-0113", "PT. Kapas Nusantara", {2026, 3, 2}, 100, 18750},
    {"K001", "F-0114", "PT. Sinar Tekstil", {2026, 3, 9}, 150, 32500},
};

// An issue has no invoice, supplier or price.
struct Issue {
    const char *code;
    QDate date;
    double quantity;
};

// Issues already posted. Their sum for an item should stay within its receipts, or the stock row
// goes negative: B001 issues 80 + 110 = 190 of 300 and keeps 110.
const Issue issues[] = {
    {"B001", {2026, 1, 15}, 80}, {"B002", {2026, 1, 16}, 40}, {"K001", {2026, 1, 22}, 120},
    {"K002", {2026, 1, 22}, 90}, {"K003", {2026, 2, 5}, 60},  {"K004", {2026, 2, 18}, 15},
    {"K006", {2026, 2, 20}, 30}, {"B001", {2026, 3, 4}, 110}, {"K001", {2026, 3, 12}, 100},
    {"P001", {2026, 3, 12}, 8},
};

// Typed in but not yet saved.
const Receipt receiptEntries[] = {
    {"K002", "F-0115", "PT. Sinar Tekstil", {2026, 3, 16}, 100, 15750},
    {"B003", "F-0116", "PT. Indo Rayon", {2026, 3, 17}, 60, 24500},
};

// Pending issues are left out of the sums, yet are chosen to fit the stock: K005 asks 20 of 140,
// B002 35 of 110.
const Issue issueEntries[] = {
    {"K005", {2026, 3, 18}, 20},
    {"B002", {2026, 3, 18}, 35},
};

QString nameOf(const char *code)
{
    for (const Item &item : items) {
        // Compares the characters; == on these pointers would compare addresses.
        if (qstrcmp(item.code, code) == 0)
            return QString::fromUtf8(item.name);
    }
    // An unknown code is no failure here, just a null name.
    return QString();
}

// An INSERT of every declared field of the table, bound in field order.
class RowWriter {
public:
    // The statement is built once and used again for each row. It works on the folder's engine, so
    // the folder must outlive the writer.
    RowWriter(TableFolder &folder, const QString &tableName)
        : m_statement(folder.engine().handle(), insertText(folder, tableName))
    {
    }
    // The caller gives one value for each declared field, in the order of StoreSchema::fields(); a
    // field added or moved there needs the same change in writeReceipt(), writeIssue() and the
    // stock rows.
    void write(const std::vector<QVariant> &values)
    {
        m_statement.bindAll(values);
        m_statement.run();
    }

private:
    static QString insertText(const TableFolder &folder, const QString &tableName)
    {
        QStringList columns, placeholders;
        for (const StoreSchema::Field &field : StoreSchema::fields(tableName)) {
            columns << TableColumns::quoted(field.name);
            // The column was appended just before, so the size is already its number counted from
            // 1: two fields give "?1, ?2".
            placeholders << QStringLiteral("?%1").arg(columns.size());
        }
        // One arg() call with three texts fills all markers at once, so a "%2" within a table or
        // column name would not be replaced.
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(folder.table(tableName), columns.join(u", "), placeholders.join(u", "));
    }
    SqlStatement m_statement;
};

void writeReceipt(RowWriter &writer, const Receipt &r)
{
    // The last value is the amount, worked out here: 200 at 18,500 makes 3,700,000.
    writer.write({QString::fromUtf8(r.code), nameOf(r.code), QString::fromUtf8(r.invoice),
                  QString::fromUtf8(r.supplier), r.date, r.quantity, r.price, r.quantity * r.price});
}

void writeIssue(RowWriter &writer, const Issue &i)
{
    writer.write({QString::fromUtf8(i.code), nameOf(i.code), i.date, i.quantity});
}

} // namespace

// Expects the five tables to exist and be empty. The create command calls it right after making
// them and removes them again if it throws a StoreError.
void fillDemoTables(TableFolder &folder)
{
    // Opened before the first row, so that the history, the stock summed from it and the pending
    // entries are committed together.
    Engine::Transaction transaction(folder.engine());

    // Sums by item code, filled while the history is written; operator[] starts a new code at 0.
    QMap<QString, double> received, issued;
    RowWriter receiptHistory(folder, QStringLiteral("tbpenerimaan"));
    for (const Receipt &r : receipts) {
        writeReceipt(receiptHistory, r);
        received[QString::fromUtf8(r.code)] += r.quantity;
    }
    RowWriter issueHistory(folder, QStringLiteral("tbpengeluaran"));
    for (const Issue &i : issues) {
        writeIssue(issueHistory, i);
        issued[QString::fromUtf8(i.code)] += i.quantity;
    }

    // Has to follow both history loops, whose sums it reads. value() gives 0 for a code without
    // movements: B003 was never issued, so its row holds 120, 0 and 120.
    RowWriter stock(folder, QStringLiteral("tbpersediaan"));
    for (const Item &item : items) {
        const QString code = QString::fromUtf8(item.code);
        stock.write({code, QString::fromUtf8(item.name), received.value(code), issued.value(code),
                     received.value(code) - issued.value(code)});
    }

    // Pending entries go to tables of their own and are not added to the sums: K002 stays at 250 -
    // 90 = 160 although 100 more are typed in.
    RowWriter receiptEntry(folder, QStringLiteral("tbpenerimaan_"));
    for (const Receipt &r : receiptEntries)
        writeReceipt(receiptEntry, r);
    RowWriter issueEntry(folder, QStringLiteral("tbpengeluaran_"));
    for (const Issue &i : issueEntries)
        writeIssue(issueEntry, i);

    transaction.commit();
}
