// The layout both issue reports share; they differ only in where the title and the company
// line stand.
#pragma once

#include "ReportDesign.h"

#include <memory>

struct IssueReportVariant {
    QString name;
    double titleLeft;   // mm
    double companyLeft; // mm
};

std::unique_ptr<ReportDesign> issueReportDesign(const IssueReportVariant &variant,
                                                std::unique_ptr<ReportSource> source);
