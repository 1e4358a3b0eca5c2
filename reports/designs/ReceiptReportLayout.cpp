// Receipt reports: eight columns framed by rectangles in the header and by side lines in the
// detail rows, a line under the header and one over the grand total.
#include "ReceiptReportLayout.h"

#include "DesignTable.h"

using namespace DesignTable;

// Builds the page header, detail and summary bands from one shared table of millimetre positions.
// The variant supplies only the design name, header height, top of the company line, place of the
// title in the element order and total expression, so any other change here alters both receipt
// reports.
std::unique_ptr<ReportDesign> receiptReportDesign(const ReceiptReportVariant &v, std::unique_ptr<ReportSource> source)
{
    auto design = std::make_unique<ReportDesign>(v.name, std::move(source));

    const ReportElement titleText = title(QStringLiteral("Laporan Penerimaan Barang"), 42.33, 2.12);
    std::vector<ReportElement> header;
    // The title goes in exactly once, here before the frames or below after everything else; its
    // position on the sheet is the same either way.
    if (v.titleDrawnFirst)
        header.push_back(titleText);
    // Every frame starts at the left edge and the widest comes first, so each narrower one adds a
    // column edge inside it: 18.52 and 50.27 bound the 31.75 mm name column. The frames end at
    // 29.63 + 12.96 = 42.59 mm, within a 42.60 mm header but 3.70 mm past one of 38.89.
    append(header, {
        //   left   top    width   height
        cell(0, 29.63, 189.97, 12.96),
        cell(0, 29.63, 164.57, 12.96),
        cell(0, 29.63, 147.64, 12.96),
        cell(0, 29.63, 120.39, 12.96),
        cell(0, 29.63, 99.48, 12.96),
        cell(0, 29.63, 77.79, 12.96),
        cell(0, 29.63, 50.27, 12.96),
        cell(0, 29.63, 18.52, 12.96),
        //      caption                            left    top
        caption(QStringLiteral("Kd Barang"),        1.06, 31.75),
        caption(QStringLiteral("Nama Barang"),     19.05, 31.75),
        caption(QStringLiteral("Nama Suplier"),    50.80, 31.75),
        caption(QStringLiteral("No. Faktur"),      78.32, 31.75),
        caption(QStringLiteral("Tanggal"),        100.01, 31.75),
        caption(QStringLiteral("Harga"),          120.65, 31.75),
        caption(QStringLiteral("B. Masuk"),       148.17, 31.75),
        caption(QStringLiteral("Total Harga"),    165.10, 31.75),
        today(167.48, 21.43),
        caption(QStringLiteral("Tanggal :"),      150.55, 21.43),
        company(82.55, v.companyTop),
    });
    if (!v.titleDrawnFirst)
        header.push_back(titleText);
    design->pageHeader = band(BandKind::PageHeader, v.headerHeight, std::move(header));
    design->pageHeader->bottomLine = true;

    // The side lines are as tall as the band, 6.35 mm, so they join from row to row. Field names
    // are the source's column names and may differ from the captions, as "No.Faktur" does from
    // "No. Faktur".
    design->detail = band(BandKind::Detail, 6.35, {
        //    left  top  width   height
        sides(0, 0, 189.71, 6.35),
        sides(0, 0, 164.31, 6.35),
        sides(0, 0, 147.37, 6.35),
        sides(0, 0, 120.12, 6.35),
        sides(0, 0, 99.22, 6.35),
        sides(0, 0, 77.52, 6.35),
        sides(0, 0, 50.01, 6.35),
        sides(0, 0, 18.26, 6.35),
        //    field of the source                      left    top   width  alignment
        field(QStringLiteral("Kode Barang"),            1.59, 0.53, 15.08, Left),
        field(QStringLiteral("Nama Barang"),           19.05, 0.53, 29.90, Left),
        field(QStringLiteral("Nama Suplier"),          50.80, 0.53, 25.66, Left),
        field(QStringLiteral("No.Faktur"),             78.32, 0.53, 19.58, Left),
        field(QStringLiteral("Tgl.Penerimaan"),       100.81, 0.53, 17.99, Left),
        field(QStringLiteral("Harga"),                120.65, 0.53, 25.66, Right),
        field(QStringLiteral("Banyak Barang Masuk"),  148.17, 0.53, 15.08, Right),
        field(QStringLiteral("Total Harga"),          165.10, 0.53, 24.08, Right),
    });

    // The summed column is named both here and inside the variant's expression, so changing it
    // means changing both.
    design->summary = band(BandKind::Summary, 10.58,
                           {
                               ReportElement::sum(v.totalExpression, QStringLiteral("Total Harga"),
                                                  box(165.10, 2.12, 24.34, kLineHeight), Right),
                               caption(QStringLiteral("Total :"), 152.40, 2.12),
                           });
    design->summary->topLine = true;
    return design;
}
