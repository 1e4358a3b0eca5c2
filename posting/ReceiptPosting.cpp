// Receipt posting: the stock row first (found and raised, or created), then the history row,
// every value copied through the text form.
#include "ReceiptPosting.h"

#include "CheckedArithmetic.h"
#include "InventoryStore.h"
#include "PostingRun.h"

namespace {

// The fields of a receipt entry row as its history row and a new stock row take them.
struct ReceiptFields {
    FieldPairs history, newStockRow;
};

ReceiptFields receiptFields(InventoryStore &s)
{
    return {{{s.TPenerimaanKodeBarang, s.TPenerimaan_KodeBarang},
             {s.TPenerimaanNamaBarang, s.TPenerimaan_NamaBarang},
             {s.TPenerimaanNoFaktur, s.TPenerimaan_NoFaktur},
             {s.TPenerimaanNamaSuplier, s.TPenerimaan_NamaSuplier},
             {s.TPenerimaanTglPenerimaan, s.TPenerimaan_TglPenerimaan},
             {s.TPenerimaanBanyakBarangMasuk, s.TPenerimaan_BanyakBarangMasuk},
             {s.TPenerimaanHarga, s.TPenerimaan_Harga},
             {s.TPenerimaanTotalHarga, s.TPenerimaan_TotalHarga}},
            {{s.TPersedianKodeBarang, s.TPenerimaan_KodeBarang},
             {s.TPersedianNamaBarang, s.TPenerimaan_NamaBarang},
             {s.TPersedianBanyakBarangMasuk, s.TPenerimaan_BanyakBarangMasuk}}};
}

bool postReceiptRow(InventoryStore &s, const ReceiptFields &fields)
{
    const double quantity = s.TPenerimaan_BanyakBarangMasuk->number();
    if (s.TPersedian.findKey(s.TPenerimaan_KodeBarang->text())) {
        s.TPersedian.edit(); // locks the row and reads its present values again
        s.TPersedianNamaBarang->setTextOf(*s.TPenerimaan_NamaBarang);
        s.TPersedianBanyakBarangMasuk->setNumber(checkedResult(
            s.TPersedianBanyakBarangMasuk->fieldName(), s.TPersedianBanyakBarangMasuk->number(), u'+', quantity));
        s.TPersedianStockAkhir->setNumber(
            checkedResult(s.TPersedianStockAkhir->fieldName(), s.TPersedianStockAkhir->number(), u'+', quantity));
    } else {
        s.TPersedian.insert();
        copyFields(fields.newStockRow);
        s.TPersedianBanyakBarangKeluar->setNumber(0);
        s.TPersedianStockAkhir->setNumber(quantity);
    }
    s.TPersedian.post();

    s.TPenerimaan.insert();
    copyFields(fields.history);
    s.TPenerimaan.post();
    return true;
}

PostingRun receiptRun(InventoryStore &store)
{
    return {store.TPenerimaan_, store.TPenerimaan, store.SqlPenerimaan, QStringLiteral("Delete From TbPenerimaan_"),
            [&store, fields = receiptFields(store)] { return postReceiptRow(store, fields); }};
}

} // namespace

void postReceipts(InventoryStore &store, const ShowListing &showListing)
{
    runPosting(store, receiptRun(store), showListing);
}

QStringList tryReceipts(InventoryStore &store)
{
    return tryPosting(store, receiptRun(store));
}
