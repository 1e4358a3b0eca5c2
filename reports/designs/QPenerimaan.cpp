// Receipt report: the received goods of a range of dates.
#include "ReceiptReportLayout.h"
#include "ReportDesigns.h"

std::unique_ptr<ReportDesign> ReportDesigns::createQPenerimaan(std::unique_ptr<ReportSource> receiptQuery)
{
    return receiptReportDesign({QStringLiteral("QPenerimaan"), 42.60, 14.82, false,
                                QStringLiteral("SUM(SPenerimaan.Total Harga)")},
                               std::move(receiptQuery));
}
