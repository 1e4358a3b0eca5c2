// A font as a design names it: face, height in pixels of the 96-per-inch layout grid, weight.
// Its size in tenths of a millimetre follows from the height, whatever device prints it.
#pragma once

#include <QString>

struct ReportFont {
    QString family;
    int pixelHeight = 13;
    bool bold = false;

    // Em height in tenths of a millimetre: n pixels at 96 per inch are n * 254 / 96 tenths.
    double emTenths() const { return pixelHeight * 254.0 / 96.0; }

    static ReportFont base() { return {QStringLiteral("Arial"), 13, false}; }
    static ReportFont title() { return {QStringLiteral("Bookman Old Style"), 32, true}; }
    static ReportFont company() { return {QStringLiteral("Bookman Old Style"), 24, true}; }

    friend bool operator==(const ReportFont &, const ReportFont &) = default;
};
