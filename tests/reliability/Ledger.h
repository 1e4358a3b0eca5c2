// Checks a store from outside, with plain SQLite or plain libpq: every file passes
// PRAGMA integrity_check, and every stock row equals its starting values plus the sums of its
// history rows. The checks read the tables directly so that a fault of the store's own reading
// cannot hide a fault of its writing. `dir` is a folder, or a server's place as
// TestStore::argument() writes it.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace Ledger {

struct StockRow {
    double received = 0; // "Banyak Barang Masuk"
    double issued = 0;   // "Banyak Barang Keluar"
    double onHand = 0;   // "Stock Akhir"
    friend bool operator==(const StockRow &, const StockRow &) = default;
};

// Runs `sql` on one table of `dir` and returns every row's columns (numbers as doubles).
std::vector<QVariantList> select(const QString &dir, const QString &table, const QString &sql);
// Empty when every one of the five files is sound; otherwise what integrity_check said. A
// server keeps its own pages sound.
QString integrityProblems(const QString &dir);
// Stock rows by item code; empty numbers read as 0.
QMap<QString, StockRow> stock(const QString &dir);
// Quantity per item code in a history or entry table ("Banyak Barang Masuk" or "... Keluar").
QMap<QString, double> quantities(const QString &dir, const QString &table);
// One column of every row, as text, in file order.
QStringList column(const QString &dir, const QString &table, const QString &column);
// Rows of an entry table carrying the posting mark.
int markedRows(const QString &dir, const QString &table);

// Empty when each stock row equals `before` plus the receipt and issue history sums (and
// "Stock Akhir" is received minus issued); otherwise a description of the first difference.
QString sumProblems(const QString &dir, const QMap<QString, StockRow> &before);

} // namespace Ledger
