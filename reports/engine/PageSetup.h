// The sheet the designs are laid out on, in tenths of a millimetre: A4 with 10 mm margins.
#pragma once

#include <QPageLayout>
#include <QSizeF>

struct PageSetup {
    double margin = 100;
    // Band width: the 718 pixels of the 96-per-inch grid between the margins.
    double bandWidth = 718 * 254.0 / 96.0;

    static QSizeF sheetSize(QPageLayout::Orientation orientation)
    {
        return orientation == QPageLayout::Landscape ? QSizeF(2970, 2100) : QSizeF(2100, 2970);
    }
};
