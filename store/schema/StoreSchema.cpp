// The five tables: their names and declared fields, the same in every engine.
#include "StoreSchema.h"

namespace StoreSchema {

namespace {

std::vector<Field> stockFields()
{
    return {{QStringLiteral("Kode Barang"), FieldKind::String, 5},
            {QStringLiteral("Nama Barang"), FieldKind::String, 20},
            {QStringLiteral("Banyak Barang Masuk"), FieldKind::Float, 0},
            {QStringLiteral("Banyak Barang Keluar"), FieldKind::Float, 0},
            {QStringLiteral("Stock Akhir"), FieldKind::Float, 0}};
}

// Serves both tbpenerimaan and tbpenerimaan_, so a change to a column here changes the two tables
// alike.
std::vector<Field> receiptFields()
{
    return {{QStringLiteral("Kode Barang"), FieldKind::String, 5},
            {QStringLiteral("Nama Barang"), FieldKind::String, 20},
            {QStringLiteral("No.Faktur"), FieldKind::String, 10},
            {QStringLiteral("Nama Suplier"), FieldKind::String, 20},
            {QStringLiteral("Tgl.Penerimaan"), FieldKind::Date, 0},
            {QStringLiteral("Banyak Barang Masuk"), FieldKind::Float, 0},
            {QStringLiteral("Harga"), FieldKind::Float, 0},
            {QStringLiteral("Total Harga"), FieldKind::Float, 0}};
}

std::vector<Field> issueFields()
{
    return {{QStringLiteral("Kode Barang"), FieldKind::String, 5},
            {QStringLiteral("Nama Barang"), FieldKind::String, 20},
            {QStringLiteral("Tgl Barang Keluar"), FieldKind::Date, 0},
            {QStringLiteral("Banyak Barang Keluar"), FieldKind::Float, 0}};
}

} // namespace

QStringList tableNames()
{
    // Each name here needs its branch in fields(); without one, declaredTable() would return the
    // table with no columns rather than nullopt.
    return {QStringLiteral("tbpersediaan"), QStringLiteral("tbpenerimaan"), QStringLiteral("tbpengeluaran"),
            QStringLiteral("tbpenerimaan_"), QStringLiteral("tbpengeluaran_")};
}

// Matches the name exactly, letter case included: "TbPersediaan" gets the empty list. A name in
// another case has to be turned into the declared spelling first, as declaredTable() does.
std::vector<Field> fields(const QString &tableName)
{
    if (tableName == u"tbpersediaan")
        return stockFields();
    if (tableName == u"tbpenerimaan" || tableName == u"tbpenerimaan_")
        return receiptFields();
    if (tableName == u"tbpengeluaran" || tableName == u"tbpengeluaran_")
        return issueFields();
    return {};
}

// Letter case counts here too: "TBPENERIMAAN_" gives false, though declaredTable() finds that
// table.
bool isEntryTable(const QString &tableName)
{
    return tableName == u"tbpenerimaan_" || tableName == u"tbpengeluaran_";
}

std::optional<LocalSql::TableInfo> declaredTable(const QString &name)
{
    for (const QString &table : tableNames()) {
        if (table.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Takes the spelling from tableNames(), not the caller's, since fields() would find
        // nothing for "TBPENERIMAAN". The sizes are dropped, and an entry table comes back without
        // its posting mark.
        LocalSql::TableInfo info{table, {}};
        for (const Field &f : fields(table))
            info.columns.push_back({f.name, f.kind});
        return info;
    }
    return std::nullopt;
}

// Kept apart from fields(), so a column list built from that alone lacks it.
QString postingMarkColumn()
{
    return QStringLiteral("Diposting");
}

} // namespace StoreSchema
