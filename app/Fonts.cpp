// The window's fonts.
#include "Fonts.h"

#include "FontSubstitutes.h"

// Sets size and weight before the substitute lookup, which thus gets the complete font; windowFont
// goes through here too.
QFont namedFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return FontSubstitutes::substituted(font);
}

QFont windowFont()
{
    return namedFont(QStringLiteral("MS Sans Serif"), 11);
}
