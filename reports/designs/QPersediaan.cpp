// Stock report: every stock row with its quantities received and issued and the stock on hand.
// Each detail row's cells reach 0.51 mm below the band; the next row's white band covers that.
#include "DesignTable.h"
#include "ReportDesigns.h"

using namespace DesignTable;

std::unique_ptr<ReportDesign> ReportDesigns::createQPersediaan(std::unique_ptr<ReportSource> stock)
{
    auto design = std::make_unique<ReportDesign>(QStringLiteral("QPersediaan"), std::move(stock));

    design->pageHeader = band(BandKind::PageHeader, 34.66, {
        //   left   top    width   height
        cell(0, 26.46, 189.97, 8.73),
        cell(0, 26.46, 159.01, 8.73),
        cell(0, 26.46, 118.80, 8.73),
        cell(0, 26.46, 79.64, 8.73),
        cell(0, 26.46, 23.55, 8.73),
        //      caption                            left    top
        caption(QStringLiteral("Stock Akhir"),    162.98, 28.58),
        caption(QStringLiteral("Barang Keluar"),  124.88, 28.58),
        caption(QStringLiteral("Barang Masuk"),    93.13, 28.58),
        caption(QStringLiteral("Nama Barang"),     44.45, 28.58),
        caption(QStringLiteral("Kode Barang"),      2.12, 28.58),
        today(165.10, 19.05),
        caption(QStringLiteral("Tanggal :"),      148.17, 19.05),
        title(QStringLiteral("Laporan Persediaan Barang"), 35.98, -2.12),
        company(74.08, 8.47),
    });

    design->detail = band(BandKind::Detail, 6.085, {
        //   left top  width   height
        cell(0, 0, 189.97, 6.61),
        cell(0, 0, 159.01, 6.61),
        cell(0, 0, 118.80, 6.61),
        cell(0, 0, 79.64, 6.61),
        cell(0, 0, 23.55, 6.61),
        //    field of the source                      left    top   width  alignment
        field(QStringLiteral("Kode Barang"),            2.12, 1.06, 20.11, Left),
        field(QStringLiteral("Banyak Barang Keluar"), 119.59, 1.06, 37.57, Right),
        field(QStringLiteral("Banyak Barang Masuk"),   80.43, 1.06, 37.31, Right),
        field(QStringLiteral("Nama Barang"),           24.34, 1.06, 54.24, Left),
        field(QStringLiteral("Stock Akhir"),          159.81, 1.06, 27.78, Right),
    });
    return design;
}
