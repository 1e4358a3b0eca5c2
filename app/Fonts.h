// The window's fonts, asked for by the names the layout gives, at pixel heights so the layout
// does not follow the screen's resolution. Missing faces are replaced by the reports' one table
// of substitutes.
#pragma once

#include <QFont>
#include <QString>

QFont namedFont(const QString &family, int pixelSize, bool bold = false);

// "MS Sans Serif", 11 pixels: the window, its controls and the grid titles.
QFont windowFont();
