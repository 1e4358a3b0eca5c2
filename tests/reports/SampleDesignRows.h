// A test's data table over the five sample designs: an int column "design", each design's
// index into SampleDesigns::all(), the row named after the design.
#pragma once

#include "SampleDesigns.h"

#include <QTest>

namespace SampleDesigns {

inline void addDesignRows()
{
    QTest::addColumn<int>("design");
    int index = 0;
    for (const char *name : names)
        QTest::newRow(name) << index++;
}

} // namespace SampleDesigns
