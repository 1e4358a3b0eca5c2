// What a Save or a report would stumble on in tables that open: the stock table's key, columns
// a Save cannot fill, lock side files other users cannot write, cells their fields cannot read,
// and stock rows that disagree with themselves or with the history. Reports, never repairs.
#pragma once

#include <QStringList>

class InventoryStore;
struct StoreLocation;

// One line per finding; empty when all is well. `store` is open.
QStringList auditStore(InventoryStore &store, const StoreLocation &location);
