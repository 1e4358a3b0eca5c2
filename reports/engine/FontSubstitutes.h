// The one place that replaces a font face the system names but this computer lacks: the
// nearest installed face, asked for by name, with the requested height and weight kept.
#pragma once

#include <QFont>
#include <QString>

namespace FontSubstitutes {

// The font to use for `requested`: itself when its family is installed, otherwise a copy
// with the substitute's family (and weight or stretch where the substitute needs one).
// Arial -> Liberation Sans, Bookman Old Style -> URW Bookman (bold -> Demi), Impact -> DejaVu
// Sans Condensed, bold; MS Sans Serif -> the sans face and pixel size (Liberation Sans 10 for 11)
// whose text widths come nearest to its own.
QFont substituted(const QFont &requested);

} // namespace FontSubstitutes
