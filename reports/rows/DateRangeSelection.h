// The date-range selections of the two history reports: each report query is rebuilt from the
// two texts the user typed, each quoted into the statement as it stands.
#pragma once

#include <QString>

class InventoryStore;

// The text between single quotes, each single quote in it doubled; nothing else changed.
QString quotedSql(const QString &text);

// Close, rebuild and open SPenerimaan / SPengeluaran for the rows between the two dates.
void selectReceiptRange(InventoryStore &store, const QString &from, const QString &until);
void selectIssueRange(InventoryStore &store, const QString &from, const QString &until);
