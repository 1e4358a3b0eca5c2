// A band of a design: when it prints, its height in tenths of a millimetre, its own lines
// along the top and bottom edges, and its elements in drawing order (later over earlier).
#pragma once

#include "ReportElement.h"

#include <vector>

enum class BandKind { PageHeader, Detail, Summary };

struct ReportBand {
    BandKind kind = BandKind::Detail;
    double height = 0;
    bool topLine = false;
    bool bottomLine = false;
    std::vector<ReportElement> elements;
};
