// Receipt posting: the stock row first (found and raised, or created), then the history row,
// every value copied through the text form.
#include "ReceiptPosting.h"

#include "InventoryStore.h"
#include "PostingRun.h"

namespace {

bool postReceiptRow(InventoryStore &s)
{
    const double quantity = s.TPenerimaan_BanyakBarangMasuk->number();
    if (s.TPersedian.findKey(s.TPenerimaan_KodeBarang->text())) {
        s.TPersedian.edit(); // locks the row and reads its present values again
        s.TPersedianNamaBarang->setText(s.TPenerimaan_NamaBarang->text());
        s.TPersedianBanyakBarangMasuk->setNumber(s.TPersedianBanyakBarangMasuk->number() + quantity);
        s.TPersedianStockAkhir->setNumber(s.TPersedianStockAkhir->number() + quantity);
    } else {
        s.TPersedian.insert();
        s.TPersedianKodeBarang->setText(s.TPenerimaan_KodeBarang->text());
        s.TPersedianNamaBarang->setText(s.TPenerimaan_NamaBarang->text());
        s.TPersedianBanyakBarangMasuk->setText(s.TPenerimaan_BanyakBarangMasuk->text());
        s.TPersedianBanyakBarangKeluar->setNumber(0);
        s.TPersedianStockAkhir->setNumber(quantity);
    }
    s.TPersedian.post();

    s.TPenerimaan.insert();
    s.TPenerimaanKodeBarang->setText(s.TPenerimaan_KodeBarang->text());
    s.TPenerimaanNamaBarang->setText(s.TPenerimaan_NamaBarang->text());
    s.TPenerimaanNoFaktur->setText(s.TPenerimaan_NoFaktur->text());
    s.TPenerimaanNamaSuplier->setText(s.TPenerimaan_NamaSuplier->text());
    s.TPenerimaanTglPenerimaan->setText(s.TPenerimaan_TglPenerimaan->text());
    s.TPenerimaanBanyakBarangMasuk->setText(s.TPenerimaan_BanyakBarangMasuk->text());
    s.TPenerimaanHarga->setText(s.TPenerimaan_Harga->text());
    s.TPenerimaanTotalHarga->setText(s.TPenerimaan_TotalHarga->text());
    s.TPenerimaan.post();
    return true;
}

} // namespace

void postReceipts(InventoryStore &store, const ShowListing &showListing)
{
    runPosting(store,
               {store.TPenerimaan_, store.TPenerimaan, store.SqlPenerimaan, QStringLiteral("Delete From TbPenerimaan_"),
                [&store] { return postReceiptRow(store); }},
               showListing);
}
