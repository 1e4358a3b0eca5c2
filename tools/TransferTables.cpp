// The words of the export and import commands for the five tables.
#include "TransferTables.h"

namespace {

// Ties each command-line word to pointers to InventoryStore members, so a row holds no store and
// the caller applies it to its own; here the importable tables are those without a range query.
const TransferTable tables[] = {
    {"stock", "stock rows", &InventoryStore::TPersedian, nullptr, true},
    {"receipts", "receipt rows", &InventoryStore::TPenerimaan, &InventoryStore::SPenerimaan, false},
    {"issues", "issue rows", &InventoryStore::TPengeluaran, &InventoryStore::SPengeluaran, false},
    {"receipt-entries", "receipt entry rows", &InventoryStore::TPenerimaan_, nullptr, true},
    {"issue-entries", "issue entry rows", &InventoryStore::TPengeluaran_, nullptr, true},
};

} // namespace

const TransferTable *transferTable(const QString &name)
{
    // The match is exact and case-sensitive: "Stock" finds nothing.
    for (const TransferTable &t : tables) {
        if (name == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}
