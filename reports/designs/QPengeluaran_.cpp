// Issue entry listing: the issue entry rows as one "Save" leaves them.
#include "IssueReportLayout.h"
#include "ReportDesigns.h"

std::unique_ptr<ReportDesign> ReportDesigns::createQPengeluaran_(std::unique_ptr<ReportSource> issueEntries)
{
    return issueReportDesign({QStringLiteral("QPengeluaran_"), 27.52, 65.62}, std::move(issueEntries));
}
