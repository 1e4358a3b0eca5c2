// The receipt entry table's before-post rule: "Total Harga" = "Harga" × "Banyak Barang Masuk",
// empty values counting as 0, set at every post of a receipt entry row.
#pragma once

class InventoryStore;
class TDataSet;

void TPenerimaan_BeforePost(InventoryStore &store, TDataSet &dataSet);
// Hooks the rule onto the receipt entry table of `store`.
void installLineTotalRule(InventoryStore &store);
