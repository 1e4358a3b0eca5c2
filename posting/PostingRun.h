// What receipt and issue posting share: the loop over the unposted rows of an entry table, each
// row in its own all-or-nothing scope inside one write transaction, then the listing, the
// clear-down of the posted rows and the refresh.
#pragma once

#include "ReceiptPosting.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class InventoryStore;
class TQuery;
class TField;
class TTable;

// Fields whose values a posting copies from an entry row: (to, from) pairs, read by one loop.
using FieldPairs = std::vector<std::pair<TField *, TField *>>;
// Copies every pair's value through its text form, as the clerk's typing would give it.
void copyFields(const FieldPairs &pairs);

struct PostingRun {
    TTable &entryTable;
    TTable &historyTable;
    TQuery &clearDown;
    QString clearDownSql;
    // Posts the current entry row; returns false when it was not posted (and so stays unmarked).
    std::function<bool()> postRow;
};

void runPosting(InventoryStore &store, const PostingRun &run, const ShowListing &showListing);
// Posts every unposted row and runs the clear-down as runPosting does, but goes on past a row
// that fails and rolls everything back at the end: nothing is written. One line per row that
// failed, naming the row and the failure a Save would show; empty when a Save would go through.
QStringList tryPosting(InventoryStore &store, const PostingRun &run);
