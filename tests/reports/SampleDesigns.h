// The five designs over sample rows, each made afresh, for the page renderer and the tests
// that look at every design's pages.
#pragma once

#include "ReportDesigns.h"
#include "SampleRows.h"

#include <functional>

namespace SampleDesigns {

inline std::vector<std::function<std::unique_ptr<ReportDesign>()>> all()
{
    using Factory = std::unique_ptr<ReportDesign> (*)(std::unique_ptr<ReportSource>);
    const auto over = [](Factory factory, std::vector<FakeSource::Row> rows) {
        return [factory, rows] { return factory(std::make_unique<FakeSource>(rows)); };
    };
    return {over(ReportDesigns::createQPenerimaan_, SampleRows::receipts()),
            over(ReportDesigns::createQPenerimaan, SampleRows::receipts()),
            over(ReportDesigns::createQPengeluaran_, SampleRows::issues()),
            over(ReportDesigns::createQPengeluaran, SampleRows::issues()),
            over(ReportDesigns::createQPersediaan, SampleRows::stock(45))};
}

// The designs' names, in the order of all().
inline constexpr const char *names[] = {"QPenerimaan_", "QPenerimaan", "QPengeluaran_", "QPengeluaran", "QPersediaan"};

} // namespace SampleDesigns
