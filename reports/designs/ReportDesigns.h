// The five report designs of the stock program. Each takes the rows it prints: the main
// window passes its table or query wrapped in a DataSetReportSource.
#pragma once

#include "ReportDesign.h"

#include <memory>

namespace ReportDesigns {

std::unique_ptr<ReportDesign> createQPenerimaan_(std::unique_ptr<ReportSource> receiptEntries);
std::unique_ptr<ReportDesign> createQPenerimaan(std::unique_ptr<ReportSource> receiptQuery);
std::unique_ptr<ReportDesign> createQPengeluaran_(std::unique_ptr<ReportSource> issueEntries);
std::unique_ptr<ReportDesign> createQPengeluaran(std::unique_ptr<ReportSource> issueQuery);
std::unique_ptr<ReportDesign> createQPersediaan(std::unique_ptr<ReportSource> stock);

} // namespace ReportDesigns
