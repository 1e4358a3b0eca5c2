// Runs a design and keeps every page it makes, for the report tests.
#pragma once

#include "ReportDesign.h"
#include "ReportRun.h"

inline std::vector<ReportPage> runPages(ReportDesign &design)
{
    std::vector<ReportPage> pages;
    ReportRun run(design, [&](ReportPage &&page) { pages.push_back(std::move(page)); });
    run.execute();
    return pages;
}
