// Creates every data object of the program under its name and opens the five tables in
// their fixed order.
#include "InventoryStore.h"

#include "EngineFactory.h"

#include "StoreError.h"

namespace {

// Sets up the store's tables, queries and data sources over a single engine connection and
// controls when the tables are open. The constructor declares the fields of the tables and of the
// two S queries and keeps the returned pointers in members, but it opens no data set. After that,
// open() brings up the five tables or fails as a whole, and close() shuts the two queries and then
// the tables. The column names below are shared by the declarations, so a renamed column is
// changed here once for the sets that use it.
const QString kode = QStringLiteral("Kode Barang");
const QString nama = QStringLiteral("Nama Barang");
const QString faktur = QStringLiteral("No.Faktur");
const QString suplier = QStringLiteral("Nama Suplier");
const QString tglMasuk = QStringLiteral("Tgl.Penerimaan");
const QString masuk = QStringLiteral("Banyak Barang Masuk");
const QString keluar = QStringLiteral("Banyak Barang Keluar");
const QString harga = QStringLiteral("Harga");
const QString total = QStringLiteral("Total Harga");
const QString tglKeluar = QStringLiteral("Tgl Barang Keluar");

} // namespace

// The engine is handed to each table and query, and each data source takes its table. Members are
// initialised in the order the class declares them, not in the order of this list, so the class
// must keep engine first and the tables ahead of their data sources.
InventoryStore::InventoryStore(const StoreLocation &location)
    : engine(connectEngine(location)),
      TPersedian(engine, QStringLiteral("TPersedian"), QStringLiteral("tbpersediaan"), kode),
      TPenerimaan(engine, QStringLiteral("TPenerimaan"), QStringLiteral("tbpenerimaan")),
      TPengeluaran(engine, QStringLiteral("TPengeluaran"), QStringLiteral("tbpengeluaran")),
      TPenerimaan_(engine, QStringLiteral("TPenerimaan_"), QStringLiteral("tbpenerimaan_"), QString(), true),
      TPengeluaran_(engine, QStringLiteral("TPengeluaran_"), QStringLiteral("tbpengeluaran_"), QString(), true),
      SPenerimaan(engine, QStringLiteral("SPenerimaan")),
      SPengeluaran(engine, QStringLiteral("SPengeluaran")),
      SqlPenerimaan(engine, QStringLiteral("SqlPenerimaan")),
      SqlPengeluaran(engine, QStringLiteral("SqlPengeluaran")),
      DataSource1(QStringLiteral("DataSource1"), TPersedian),
      DsPenerimaan(QStringLiteral("DsPenerimaan"), TPenerimaan),
      DsPengeluaran(QStringLiteral("DsPengeluaran"), TPengeluaran),
      DsPenerimaan_(QStringLiteral("DsPenerimaan_"), TPenerimaan_),
      DsPengeluaran_(QStringLiteral("DsPengeluaran_"), TPengeluaran_)
{
    // The sizes 5 for the code and 20 for the name are repeated in both lambdas below; a change
    // here has to be made there too.
    TPersedianKodeBarang = TPersedian.addStringField(QStringLiteral("TPersedianKodeBarang"), kode, 5);
    TPersedianNamaBarang = TPersedian.addStringField(QStringLiteral("TPersedianNamaBarang"), nama, 20);
    TPersedianBanyakBarangMasuk = TPersedian.addFloatField(QStringLiteral("TPersedianBanyakBarangMasuk"), masuk);
    TPersedianBanyakBarangKeluar = TPersedian.addFloatField(QStringLiteral("TPersedianBanyakBarangKeluar"), keluar);
    TPersedianStockAkhir =
        TPersedian.addFloatField(QStringLiteral("TPersedianStockAkhir"), QStringLiteral("Stock Akhir"));

    // The receipt record, in the same order in history, entry and report query.
    struct Receipt {
        // Each entry is the address of a field pointer in the store, which the lambda fills in.
        // The braces at the calls are matched by position: swapping two entries of the same type
        // still compiles and leaves both members pointing at the wrong column.
        TStringField **kode, **nama, **faktur, **suplier;
        TDateField **tgl;
        TFloatField **masuk, **harga, **total;
    };
    // Object names are prefix plus suffix: "TPenerimaan_" and "KodeBarang" give
    // "TPenerimaan_KodeBarang". Plain kode is the column name, while r.kode is the slot to fill.
    auto declareReceipt = [](TDataSet &set, const QString &prefix, const Receipt &r) {
        *r.kode = set.addStringField(prefix + QStringLiteral("KodeBarang"), kode, 5);
        *r.nama = set.addStringField(prefix + QStringLiteral("NamaBarang"), nama, 20);
        *r.faktur = set.addStringField(prefix + QStringLiteral("NoFaktur"), faktur, 10);
        *r.suplier = set.addStringField(prefix + QStringLiteral("NamaSuplier"), suplier, 20);
        *r.tgl = set.addDateField(prefix + QStringLiteral("TglPenerimaan"), tglMasuk);
        *r.masuk = set.addFloatField(prefix + QStringLiteral("BanyakBarangMasuk"), masuk);
        *r.harga = set.addFloatField(prefix + QStringLiteral("Harga"), harga);
        *r.total = set.addFloatField(prefix + QStringLiteral("TotalHarga"), total);
    };
    declareReceipt(TPenerimaan, QStringLiteral("TPenerimaan"),
                   {&TPenerimaanKodeBarang, &TPenerimaanNamaBarang, &TPenerimaanNoFaktur, &TPenerimaanNamaSuplier,
                    &TPenerimaanTglPenerimaan, &TPenerimaanBanyakBarangMasuk, &TPenerimaanHarga,
                    &TPenerimaanTotalHarga});
    // The underscore ending the prefix keeps these object names apart from those of TPenerimaan.
    declareReceipt(TPenerimaan_, QStringLiteral("TPenerimaan_"),
                   {&TPenerimaan_KodeBarang, &TPenerimaan_NamaBarang, &TPenerimaan_NoFaktur, &TPenerimaan_NamaSuplier,
                    &TPenerimaan_TglPenerimaan, &TPenerimaan_BanyakBarangMasuk, &TPenerimaan_Harga,
                    &TPenerimaan_TotalHarga});
    declareReceipt(SPenerimaan, QStringLiteral("SPenerimaan"),
                   {&SPenerimaanKodeBarang, &SPenerimaanNamaBarang, &SPenerimaanNoFaktur, &SPenerimaanNamaSuplier,
                    &SPenerimaanTglPenerimaan, &SPenerimaanBanyakBarangMasuk, &SPenerimaanHarga,
                    &SPenerimaanTotalHarga});

    struct Issue {
        TStringField **kode, **nama;
        TDateField **tgl;
        TFloatField **keluar;
    };
    // Works as declareReceipt does, for the four columns of an issue.
    auto declareIssue = [](TDataSet &set, const QString &prefix, const Issue &r) {
        *r.kode = set.addStringField(prefix + QStringLiteral("KodeBarang"), kode, 5);
        *r.nama = set.addStringField(prefix + QStringLiteral("NamaBarang"), nama, 20);
        *r.tgl = set.addDateField(prefix + QStringLiteral("TglBarangKeluar"), tglKeluar);
        *r.keluar = set.addFloatField(prefix + QStringLiteral("BanyakBarangKeluar"), keluar);
    };
    declareIssue(TPengeluaran, QStringLiteral("TPengeluaran"),
                 {&TPengeluaranKodeBarang, &TPengeluaranNamaBarang, &TPengeluaranTglBarangKeluar,
                  &TPengeluaranBanyakBarangKeluar});
    declareIssue(TPengeluaran_, QStringLiteral("TPengeluaran_"),
                 {&TPengeluaran_KodeBarang, &TPengeluaran_NamaBarang, &TPengeluaran_TglBarangKeluar,
                  &TPengeluaran_BanyakBarangKeluar});
    declareIssue(SPengeluaran, QStringLiteral("SPengeluaran"),
                 {&SPengeluaranKodeBarang, &SPengeluaranNamaBarang, &SPengeluaranTglBarangKeluar,
                  &SPengeluaranBanyakBarangKeluar});

    // Without a date condition this selects the whole table. It stands until selectReceiptRange or
    // selectIssueRange clears the text and writes its own.
    SPenerimaan.addSql(QStringLiteral("Select * From tbPenerimaan"));
    SPengeluaran.addSql(QStringLiteral("Select * From tbPengeluaran"));
}

InventoryStore::~InventoryStore()
{
    // Runs while the engine and the data sets still exist; members are destroyed only after this
    // body.
    close();
}

void InventoryStore::open(RowCount counting)
{
    TTable *tables[] = {&TPersedian, &TPenerimaan, &TPengeluaran, &TPenerimaan_, &TPengeluaran_};
    // Counts only tables whose open() returned, so the one that threw is not closed below.
    int opened = 0;
    try {
        for (TTable *table : tables) {
            table->open(counting);
            ++opened;
        }
    } catch (...) {
        // If the third table fails, opened is 2 and TPenerimaan, then TPersedian, are closed; if
        // the first fails, nothing is.
        for (int i = opened - 1; i >= 0; --i)
            tables[i]->close();
        throw;
    }
}

void InventoryStore::close()
{
    // The queries read from the same tables, so they finish before those close.
    SPenerimaan.close();
    SPengeluaran.close();
    // The reverse of the order in open().
    TTable *tables[] = {&TPengeluaran_, &TPenerimaan_, &TPengeluaran, &TPenerimaan, &TPersedian};
    for (TTable *table : tables)
        table->close();
}
