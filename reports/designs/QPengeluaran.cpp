// Issue report: the issued goods of a range of dates.
#include "IssueReportLayout.h"
#include "ReportDesigns.h"

std::unique_ptr<ReportDesign> ReportDesigns::createQPengeluaran(std::unique_ptr<ReportSource> issueQuery)
{
    return issueReportDesign({QStringLiteral("QPengeluaran"), 29.63, 69.85}, std::move(issueQuery));
}
