// The tables the export and import commands name, by the word the command line uses.
#pragma once

#include "InventoryStore.h"

#include <QString>

struct TransferTable {
    const char *name;     // "receipt-entries"
    const char *rowsWord; // "receipt entry rows"
    TTable InventoryStore::*table;
    TQuery InventoryStore::*rangeQuery; // the report query of a date range; null for undated tables
    bool importable;                    // entry tables and the stock
};

// The table named `name`; nullptr when none is.
const TransferTable *transferTable(const QString &name);
