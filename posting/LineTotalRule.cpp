// The line total of a receipt entry row, computed in double precision at every post.
#include "LineTotalRule.h"

#include "InventoryStore.h"

void TPenerimaan_BeforePost(InventoryStore &store, TDataSet &)
{
    const double price = store.TPenerimaan_Harga->number();
    const double quantity = store.TPenerimaan_BanyakBarangMasuk->number();
    store.TPenerimaan_TotalHarga->setNumber(price * quantity);
}

void installLineTotalRule(InventoryStore &store)
{
    store.TPenerimaan_.beforePost = [&store](TDataSet &dataSet) { TPenerimaan_BeforePost(store, dataSet); };
}
