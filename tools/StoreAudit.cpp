// The checks behind inventory-cli check, past opening: each reads through the store, as a Save
// would, so that what it finds is what a Save would fail on.
#include "StoreAudit.h"

#include "FailureText.h"
#include "FileAccess.h"
#include "InventoryStore.h"
#include "StoreLocation.h"
#include "StoreSchema.h"
#include "StoredCell.h"
#include "TableColumns.h"
#include "TableFiles.h"
#include "TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>

namespace {

TTable InventoryStore::*const allTables[] = {&InventoryStore::TPersedian, &InventoryStore::TPenerimaan,
                                             &InventoryStore::TPengeluaran, &InventoryStore::TPenerimaan_,
                                             &InventoryStore::TPengeluaran_};

// Two sums of the same quantities, added in another order, may differ in their last bits.
bool sameAmount(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

QString number(double value)
{
    return TextForms::formatNumber(value);
}

// A table as the findings name it: its file, or its table on the server.
QString nameOf(InventoryStore &store, const QString &table)
{
    return store.engine.connection().nameOf(table);
}

// A seek without a key fails as a Save's first seek would.
void checkStockKey(InventoryStore &store, QStringList &findings)
{
    try {
        store.TPersedian.findKey(QString());
    } catch (const StoreError &e) {
        findings << QStringLiteral("%1 has no unique index on \"Kode Barang\"; a Save fails with \"%2\"")
                        .arg(nameOf(store, store.TPersedian.tableName()), e.message());
    }
}

// A column beyond the declared fields that must be given a value: the rows a Save writes give
// it none, so the engine refuses them.
void checkRequiredColumns(InventoryStore &store, QStringList &findings)
{
    for (const QString &table : StoreSchema::tableNames()) {
        const auto shape = TableColumns::describe(store.engine.handle(), store.engine.schemaOf(table), table);
        if (!shape)
            continue;
        const auto declared = StoreSchema::fields(table);
        for (const TableColumns::Column &column : shape->columns) {
            if (!column.required)
                continue;
            const bool known = std::any_of(declared.begin(), declared.end(), [&](const StoreSchema::Field &f) {
                return f.name.compare(column.name, Qt::CaseInsensitive) == 0;
            }) || column.name.compare(StoreSchema::postingMarkColumn(), Qt::CaseInsensitive) == 0;
            if (!known)
                findings << QStringLiteral("%1: column \"%2\" is NOT NULL without a default; every row a Save writes "
                                           "leaves it empty and is refused")
                                .arg(nameOf(store, table), column.name);
        }
    }
}

// Run by one user, check opens every side file; another user sharing the folder needs the
// same write bits on the side file as on its table.
void checkSideFiles(const QString &directory, QStringList &findings)
{
    for (const QString &table : StoreSchema::tableNames()) {
        const QString tablePath = QDir(directory).filePath(TableFiles::fileName(table));
        const QString sidePath = QDir(directory).filePath(table + QStringLiteral(".lck"));
        const FileAccess::Shortfall shortfall = FileAccess::sideFileShortfall(tablePath, sidePath);
        if (shortfall.kind == FileAccess::Shortfall::Kind::FewerWriters)
            findings << QStringLiteral(
                            "%1.lck can be written by fewer users than %2 (mode %3 against %4): they cannot lock rows")
                            .arg(table, TableFiles::fileName(table), shortfall.sideMode, shortfall.fileMode);
        else if (shortfall.kind == FileAccess::Shortfall::Kind::OtherGroup)
            findings << QStringLiteral("%1.lck is not in the group of %2: its other members cannot lock rows")
                            .arg(table, TableFiles::fileName(table));
    }
}

struct Totals {
    double received = 0;
    double issued = 0;
    bool complete = true; // every stock row's numbers read
};

// Every value of every row, as a Save or a report would read it; the stock rows' own sums and
// item codes on the way.
Totals readEveryValue(InventoryStore &store, QStringList &findings)
{
    Totals stock;
    for (TTable InventoryStore::*member : allTables) {
        TTable &table = store.*member;
        const bool isStock = &table == &store.TPersedian;
        QHash<QString, int> codes;
        for (table.first(); !table.eof(); table.next()) {
            bool readable = true;
            for (const auto &field : table.fields()) {
                try {
                    field->text();
                } catch (const CellKindError &e) {
                    findings << e.message();
                    readable = false;
                }
            }
            if (!isStock)
                continue;
            if (const QString code = store.TPersedianKodeBarang->displayText(); ++codes[code] == 2)
                findings << QStringLiteral("%1: item code '%2' is on more than one row")
                                .arg(nameOf(store, table.tableName()), quotedValue(code));
            if (!readable) {
                stock.complete = false;
                continue;
            }
            const double in = store.TPersedianBanyakBarangMasuk->number();
            const double out = store.TPersedianBanyakBarangKeluar->number();
            const double onHand = store.TPersedianStockAkhir->number();
            stock.received += in;
            stock.issued += out;
            if (!sameAmount(onHand, in - out))
                findings
                    << QStringLiteral(
                           "%1: \"Stock Akhir\" %2 is not \"Banyak Barang Masuk\" %3 minus \"Banyak Barang Keluar\" %4")
                           .arg(table.currentRowName(), number(onHand), number(in), number(out));
        }
    }
    return stock;
}

double historySum(TTable &table, TField &quantity)
{
    double sum = 0;
    for (table.first(); !table.eof(); table.next())
        if (!StoredCell::isUnreadable(table.bufferValue(quantity.index())))
            sum += quantity.number();
    return sum;
}

} // namespace

QStringList auditStore(InventoryStore &store, const StoreLocation &location)
{
    QStringList findings;
    checkStockKey(store, findings);
    checkRequiredColumns(store, findings);
    if (!location.isServer)
        checkSideFiles(location.directory, findings);
    const Totals stock = readEveryValue(store, findings);
    if (!stock.complete)
        return findings; // the totals would only repeat the cells already named
    const double received = historySum(store.TPenerimaan, *store.TPenerimaanBanyakBarangMasuk);
    const double issued = historySum(store.TPengeluaran, *store.TPengeluaranBanyakBarangKeluar);
    if (!sameAmount(stock.received, received))
        findings << QStringLiteral("the stock's \"Banyak Barang Masuk\" total %1 is not the receipt history's total %2")
                        .arg(number(stock.received), number(received));
    if (!sameAmount(stock.issued, issued))
        findings << QStringLiteral("the stock's \"Banyak Barang Keluar\" total %1 is not the issue history's total %2")
                        .arg(number(stock.issued), number(issued));
    return findings;
}
