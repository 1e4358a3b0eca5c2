// Faces are asked for by name because fontconfig's own guesses are poor here (its nearest
// face for Impact is a symbol font). A face with no metric twin installed (MS Sans Serif) is
// replaced by the face and pixel size whose widths of a few texts of known width come nearest,
// so that a layout drawn in pixels for the missing face still fits.
#include "FontSubstitutes.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QStringList>
#include <cmath>
#include <cstdlib>

namespace {

struct KnownWidth {
    QString text;
    int pixels;
};

struct Substitute {
    QString family;
    QFont::Stretch stretch = QFont::Unstretched;
    bool forceBold = false;
    // When given: further faces to choose among, and texts with their widths in the missing
    // face at `knownAt` pixels high.
    QStringList alternatives = {};
    QList<KnownWidth> knownWidths = {};
    int knownAt = 0;
};

const QHash<QString, Substitute> &substitutes()
{
    static const QHash<QString, Substitute> table = {
        {QStringLiteral("arial"), {QStringLiteral("Liberation Sans")}},
        // The widths of the two labels of the date-range views, as the layout was drawn.
        {QStringLiteral("ms sans serif"),
         {QStringLiteral("Liberation Sans"), QFont::Unstretched, false,
          {QStringLiteral("DejaVu Sans")},
          {{QStringLiteral("Dari"), 19}, {QStringLiteral("Sampai"), 35}}, 11}},
        {QStringLiteral("bookman old style"), {QStringLiteral("URW Bookman")}},
        {QStringLiteral("impact"), {QStringLiteral("DejaVu Sans"), QFont::Condensed, true}},
    };
    return table;
}

bool installed(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The largest miss of the known widths, scaled to the requested height, in `font`; a text is
// as wide as a label sized to it is.
double widthMiss(const QFont &font, const Substitute &substitute, int requestedPixels)
{
    const QFontMetrics metrics(font);
    double miss = 0;
    for (const KnownWidth &known : substitute.knownWidths) {
        const double wanted = known.pixels * double(requestedPixels) / substitute.knownAt;
        const int width = metrics.boundingRect(0, 0, 0, 0, Qt::AlignLeft, known.text).width();
        miss = std::max(miss, std::abs(width - wanted));
    }
    return miss;
}

// The first installed face, and in it the largest pixel size up to the requested one, whose
// widths miss least; the height may shrink by a quarter at most.
void chooseByWidths(QFont &font, const Substitute &substitute)
{
    const int requested = font.pixelSize();
    double best = HUGE_VAL;
    QFont chosen = font;
    for (const QString &family : QStringList{substitute.family} + substitute.alternatives) {
        if (!installed(family))
            continue;
        for (int pixels = requested; pixels * 4 >= requested * 3; --pixels) {
            QFont candidate = font;
            candidate.setFamilies({family});
            candidate.setPixelSize(pixels);
            const double miss = widthMiss(candidate, substitute, requested);
            if (miss < best) {
                best = miss;
                chosen = candidate;
            }
        }
    }
    font = chosen;
}

} // namespace

QFont FontSubstitutes::substituted(const QFont &requested)
{
    if (installed(requested.family()))
        return requested;
    const auto it = substitutes().constFind(requested.family().toLower());
    if (it == substitutes().cend())
        return requested;
    QFont font = requested;
    font.setFamilies({it->family});
    // Windows hints a face's advances to whole pixels where FreeType keeps their fractions: a
    // layout drawn for the missing face then grew by a pixel every few characters there (a grid
    // title of 20 letters by 5). Hinted up and down only, the face measures the same on both.
    if (font.hintingPreference() == QFont::PreferDefaultHinting)
        font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStretch(it->stretch);
    if (it->forceBold)
        font.setWeight(QFont::Bold);
    if (!it->knownWidths.isEmpty() && requested.pixelSize() > 0)
        chooseByWidths(font, *it);
    // URW Bookman comes in Light and Demi only: bold means Demi, regular means Light.
    if (it->family == QLatin1String("URW Bookman"))
        font.setWeight(requested.bold() ? QFont::DemiBold : QFont::Light);
    return font;
}
