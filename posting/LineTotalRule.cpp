// The line total of a receipt entry row, computed in double precision at every post.
#include "LineTotalRule.h"

#include "CheckedArithmetic.h"
#include "InventoryStore.h"

void TPenerimaan_BeforePost(InventoryStore &store, TDataSet &)
{
    const double price = store.TPenerimaan_Harga->number();
    const double quantity = store.TPenerimaan_BanyakBarangMasuk->number();
    store.TPenerimaan_TotalHarga->setNumber(
        checkedResult(store.TPenerimaan_TotalHarga->fieldName(), price, u'\u00D7', quantity));
}

void installLineTotalRule(InventoryStore &store)
{
    store.TPenerimaan_.beforePost = [&store](TDataSet &dataSet) { TPenerimaan_BeforePost(store, dataSet); };
}
