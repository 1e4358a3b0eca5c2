// Issue reports: four framed columns. Each detail row's rectangles start 1.85 mm above the
// band, so they cover the bottom edge of the row above and one line parts two rows.
#include "IssueReportLayout.h"

#include "DesignTable.h"

using namespace DesignTable;

std::unique_ptr<ReportDesign> issueReportDesign(const IssueReportVariant &v, std::unique_ptr<ReportSource> source)
{
    auto design = std::make_unique<ReportDesign>(v.name, std::move(source));

    design->pageHeader = band(BandKind::PageHeader, 34.66, {
        company(v.companyLeft, 10.58),
        title(QStringLiteral("Laporan Pengeluaran Barang"), v.titleLeft, -2.12),
        //      caption                          left    top
        caption(QStringLiteral("Tanggal :"),    127.00, 16.93),
        today(146.05, 16.93),
        //   left    top    width   height
        cell(27.52, 25.93, 135.73, 8.73),
        cell(27.52, 25.93, 103.98, 8.73),
        cell(27.52, 25.93, 83.87, 8.73),
        cell(27.52, 25.93, 27.78, 8.73),
        caption(QStringLiteral("Kode Barang"),   31.75, 27.25),
        caption(QStringLiteral("Nama Barang"),   57.15, 27.25),
        caption(QStringLiteral("Tanggal"),      114.30, 27.25),
        caption(QStringLiteral("Banyak"),       137.58, 27.25),
    });

    design->detail = band(BandKind::Detail, 6.085, {
        //   left    top    width   height
        cell(27.52, -1.85, 135.73, 7.67),
        cell(27.52, -1.85, 103.98, 7.67),
        cell(27.52, -1.85, 83.87, 7.67),
        cell(27.52, -1.85, 27.78, 7.67),
        //    field of the source                      left    top   width  alignment
        field(QStringLiteral("Kode Barang"),           31.75, 0.53, 20.11, Left),
        field(QStringLiteral("Nama Barang"),           57.15, 0.53, 53.18, Left),
        field(QStringLiteral("Tgl Barang Keluar"),    112.18, 0.53, 17.20, Left),
        field(QStringLiteral("Banyak Barang Keluar"), 133.35, 0.53, 26.19, Right),
    });

    design->summary = band(BandKind::Summary, 10.58, {});
    return design;
}
