// Issue posting: the history row first, then the stock row; an item without a stock row is not
// posted at all and its entry row stays unmarked.
#include "IssuePosting.h"

#include "CheckedArithmetic.h"
#include "InventoryStore.h"
#include "PostingRun.h"

namespace {

// The fields of an issue entry row as its history row takes them.
FieldPairs historyFields(InventoryStore &s)
{
    return {{s.TPengeluaranKodeBarang, s.TPengeluaran_KodeBarang},
            {s.TPengeluaranNamaBarang, s.TPengeluaran_NamaBarang},
            {s.TPengeluaranTglBarangKeluar, s.TPengeluaran_TglBarangKeluar},
            {s.TPengeluaranBanyakBarangKeluar, s.TPengeluaran_BanyakBarangKeluar}};
}

bool postIssueRow(InventoryStore &s, const FieldPairs &history)
{
    if (!s.TPersedian.findKey(s.TPengeluaran_KodeBarang->text()))
        return false;

    s.TPengeluaran.insert();
    copyFields(history);
    s.TPengeluaran.post();

    s.TPersedian.edit(); // locks the row and reads its present values again
    const double quantity = s.TPengeluaran_BanyakBarangKeluar->number();
    s.TPersedianBanyakBarangKeluar->setNumber(checkedResult(s.TPersedianBanyakBarangKeluar->fieldName(),
                                                            s.TPersedianBanyakBarangKeluar->number(), u'+', quantity));
    s.TPersedianStockAkhir->setNumber(
        checkedResult(s.TPersedianStockAkhir->fieldName(), s.TPersedianStockAkhir->number(), u'-', quantity));
    s.TPersedian.post();
    return true;
}

PostingRun issueRun(InventoryStore &store)
{
    return {store.TPengeluaran_, store.TPengeluaran, store.SqlPengeluaran, QStringLiteral("Delete From TbPengeluaran_"),
            [&store, history = historyFields(store)] { return postIssueRow(store, history); }};
}

} // namespace

void postIssues(InventoryStore &store, const ShowListing &showListing)
{
    runPosting(store, issueRun(store), showListing);
}

QStringList tryIssues(InventoryStore &store)
{
    return tryPosting(store, issueRun(store));
}
