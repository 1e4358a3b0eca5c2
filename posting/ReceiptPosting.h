// Receipt posting: every unposted receipt entry row into the receipt history table and onto its
// item's stock row, each row all or nothing; then the entry listing, the clear-down of the
// posted rows and the refresh.
#pragma once

#include <QStringList>
#include <functional>

class InventoryStore;

// Shows the entry listing and returns when the user has closed it.
using ShowListing = std::function<void()>;

void postReceipts(InventoryStore &store, const ShowListing &showListing);
// Every unposted receipt row tried as postReceipts would post it, clear-down included, in a
// transaction that is rolled back: one line per failure a Save would meet (tryPosting).
QStringList tryReceipts(InventoryStore &store);
