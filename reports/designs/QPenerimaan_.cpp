// Receipt entry listing: the receipts one "Save" has just posted, with their grand total.
#include "ReceiptReportLayout.h"
#include "ReportDesigns.h"

std::unique_ptr<ReportDesign> ReportDesigns::createQPenerimaan_(std::unique_ptr<ReportSource> receiptEntries)
{
    return receiptReportDesign({QStringLiteral("QPenerimaan_"), 38.89, 12.70, true,
                                QStringLiteral("SUM(TPenerimaan_.Total Harga)")},
                               std::move(receiptEntries));
}
