// The table folder every reliability test posts: a few stock rows, receipt entry rows with an
// invoice number each of their own (one for an item without a stock row), and issue entry rows
// with a name each of their own (one for an item without a stock row, which is never posted).
// The unique values let a check tell whether each entry row reached its history exactly once.
#pragma once

#include "Ledger.h"

#include <QString>

namespace Scenario {

// Creates the five tables in `dir` (a folder, or a server's place as TestStore::argument()
// writes it) and fills them with `rows` receipt and `rows` issue entries.
void create(const QString &dir, int rows);
// Copies the five files of a folder made by create() into `dir`: cheaper than create() when a
// test needs the same starting point hundreds of times.
void copy(const QString &from, const QString &dir);
// The stock rows as create() leaves them.
QMap<QString, Ledger::StockRow> initialStock();

// One Save of the receipt entries, then of the issue entries, on a store of its own over `dir`.
void save(const QString &dir);

// After a run that may have stopped part-way: files sound, exactly the entry rows that are
// marked or cleared down have a history row, each one, and the stock rows agree with the
// history. Empty when all holds.
QString partialProblems(const QString &dir, int rows);
// After a Save that completed: the above, every entry row posted exactly once, and the entry
// tables emptied but for the issue row whose item has no stock row.
QString completeProblems(const QString &dir, int rows);

} // namespace Scenario
