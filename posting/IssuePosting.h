// Issue posting: every unposted issue entry row whose item has a stock row into the issue
// history table and off its stock row, each row all or nothing; then the entry listing, the
// clear-down of the posted rows and the refresh. Rows without a stock row stay for correction.
#pragma once

#include "ReceiptPosting.h"

void postIssues(InventoryStore &store, const ShowListing &showListing);
// The same for the issue rows, as postIssues would post them.
QStringList tryIssues(InventoryStore &store);
