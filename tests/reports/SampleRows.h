// Rows shaped like the program's tables, for the design tests and the page renderer.
#pragma once

#include "FakeSource.h"

namespace SampleRows {

// Each total is given as text, not worked out from price and quantity, which are 10 in each row; a
// sum over the three rows is 100 + 45 + 5 = 150.
inline std::vector<FakeSource::Row> receipts()
{
    const auto row = [](const char *code, const char *name, const char *total) {
        return FakeSource::Row{{"Kode Barang", code}, {"Nama Barang", name}, {"Nama Suplier", "CV. Maju Jaya"},
                               {"No.Faktur", "F-0012"}, {"Tgl.Penerimaan", "03/12/2026"}, {"Harga", "10"},
                               {"Banyak Barang Masuk", "10"}, {"Total Harga", total}};
    };
    return {row("B001", "Benang Katun", "100"), row("B002", "Kain Grey", "45"), row("B003", "Pewarna", "5")};
}

// One quantity has a fraction, so a sum must keep decimals: 12.5 + 3 + 40 = 55.5.
inline std::vector<FakeSource::Row> issues()
{
    const auto row = [](const char *code, const char *name, const char *quantity) {
        return FakeSource::Row{{"Kode Barang", code}, {"Nama Barang", name}, {"Tgl Barang Keluar", "04/12/2026"},
                               {"Banyak Barang Keluar", quantity}};
    };
    return {row("B001", "Benang Katun", "12.5"), row("B002", "Kain Grey", "3"), row("B003", "Pewarna", "40")};
}

// Row i takes in 100 + i and gives out i, so the closing stock is 100 in each row: row 45 holds
// 145, 45 and 100. A count of zero gives no rows.
inline std::vector<FakeSource::Row> stock(int count)
{
    std::vector<FakeSource::Row> rows;
    // Codes are padded to three digits, B001 to B999, so they also sort in row order as text.
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"Kode Barang", QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'))},
                        {"Nama Barang", QStringLiteral("Barang nomor %1").arg(i)},
                        {"Banyak Barang Masuk", QString::number(100 + i)},
                        {"Banyak Barang Keluar", QString::number(i)},
                        {"Stock Akhir", QString::number(100)}});
    return rows;
}

} // namespace SampleRows
