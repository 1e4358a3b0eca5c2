// The layout both receipt reports share, with the few points in which they differ.
#pragma once

#include "ReportDesign.h"

#include <memory>

struct ReceiptReportVariant {
    QString name;
    double headerHeight;      // mm
    double companyTop;        // mm
    bool titleDrawnFirst;     // otherwise last
    QString totalExpression;  // "SUM(<source>.Total Harga)"
};

std::unique_ptr<ReportDesign> receiptReportDesign(const ReceiptReportVariant &variant,
                                                  std::unique_ptr<ReportSource> source);
