// The exact sheet size in a PDF file the painter has written: Qt writes a page's size in whole
// points, and A4 is 595.28 x 841.89 pt, not 595 x 842.
#pragma once

#include <QSizeF>
#include <QString>

// Rewrites the page boxes of the PDF file at `path` to `sheetSize` (tenths of a millimetre);
// throws ReportError when the file cannot be rewritten.
void setExactSheetSize(const QString &path, QSizeF sheetSize);
