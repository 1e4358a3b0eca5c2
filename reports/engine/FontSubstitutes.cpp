// Faces are asked for by name because fontconfig's own guesses are poor here (its nearest
// face for Impact is a symbol font).
#include "FontSubstitutes.h"

#include <QFontDatabase>
#include <QHash>

namespace {

struct Substitute {
    QString family;
    QFont::Stretch stretch = QFont::Unstretched;
    bool forceBold = false;
};

const QHash<QString, Substitute> &substitutes()
{
    static const QHash<QString, Substitute> table = {
        {QStringLiteral("arial"), {QStringLiteral("Liberation Sans")}},
        {QStringLiteral("ms sans serif"), {QStringLiteral("Liberation Sans")}},
        {QStringLiteral("bookman old style"), {QStringLiteral("URW Bookman")}},
        {QStringLiteral("impact"), {QStringLiteral("DejaVu Sans"), QFont::Condensed, true}},
    };
    return table;
}

bool installed(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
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
    font.setStretch(it->stretch);
    if (it->forceBold)
        font.setWeight(QFont::Bold);
    // URW Bookman comes in Light and Demi only: bold means Demi, regular means Light.
    if (it->family == QLatin1String("URW Bookman"))
        font.setWeight(requested.bold() ? QFont::DemiBold : QFont::Light);
    return font;
}
