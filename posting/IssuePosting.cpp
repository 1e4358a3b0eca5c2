// Issue posting: the history row first, then the stock row; an item without a stock row is not
// posted at all and its entry row stays unmarked.
#include "IssuePosting.h"

#include "InventoryStore.h"
#include "PostingRun.h"

namespace {

bool postIssueRow(InventoryStore &s)
{
    if (!s.TPersedian.findKey(s.TPengeluaran_KodeBarang->text()))
        return false;

    s.TPengeluaran.insert();
    s.TPengeluaranKodeBarang->setText(s.TPengeluaran_KodeBarang->text());
    s.TPengeluaranNamaBarang->setText(s.TPengeluaran_NamaBarang->text());
    s.TPengeluaranTglBarangKeluar->setText(s.TPengeluaran_TglBarangKeluar->text());
    s.TPengeluaranBanyakBarangKeluar->setText(s.TPengeluaran_BanyakBarangKeluar->text());
    s.TPengeluaran.post();

    s.TPersedian.edit(); // locks the row and reads its present values again
    const double quantity = s.TPengeluaran_BanyakBarangKeluar->number();
    s.TPersedianBanyakBarangKeluar->setNumber(s.TPersedianBanyakBarangKeluar->number() + quantity);
    s.TPersedianStockAkhir->setNumber(s.TPersedianStockAkhir->number() - quantity);
    s.TPersedian.post();
    return true;
}

} // namespace

void postIssues(InventoryStore &store, const ShowListing &showListing)
{
    runPosting(store,
               {store.TPengeluaran_, store.TPengeluaran, store.SqlPengeluaran, QStringLiteral("Delete From TbPengeluaran_"),
                [&store] { return postIssueRow(store); }},
               showListing);
}
