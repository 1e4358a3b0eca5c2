// Layout: magic "SRPF", version, sheet size, page count, then per page its fonts, texts and
// primitives. Every count and index is checked against what the file can still hold, so a
// damaged file never makes the reader allocate wildly or index out of range; and what a page
// may cost to paint is bounded well above any page a design makes (a receipt page holds about
// 900 primitives and 2,500 characters, in a handful of fonts of 13 to 32 pixels), so a crafted file cannot
// hold the preview up on every repaint.
#include "PageFile.h"

#include "ReportError.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr quint32 kMagic = 0x53525046; // "SRPF"
constexpr quint16 kVersion = 1;

constexpr quint32 kMaxFonts = 32;
constexpr int kMaxFontPixels = 200;
constexpr qsizetype kMaxFamilyLength = 100;
constexpr qsizetype kMaxTextLength = 1000;
constexpr quint32 kMaxPrimitives = 10000;
constexpr qint64 kMaxCharactersDrawn = 100000;

ReportError damaged(const QString &path)
{
    return ReportError(QStringLiteral("The page file '%1' is damaged or incomplete").arg(path));
}

ReportError beyondBounds(const QString &path, int page, const QString &what)
{
    return ReportError(QStringLiteral("The page file '%1' holds more than a report page can: page %2 has %3")
                           .arg(path)
                           .arg(page)
                           .arg(what));
}

// Finite, of no negative size, and inside the sheet (a tenth of grace for rounding); written
// so that a NaN, which fails every comparison, is refused too.
bool insideSheet(const PagePrimitive &p, QSizeF sheet)
{
    constexpr double grace = 1.0;
    return p.left >= -grace && p.top >= -grace && p.width >= 0 && p.height >= 0
        && double(p.left) + p.width <= sheet.width() + grace && double(p.top) + p.height <= sheet.height() + grace;
}

void prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

void writePage(QDataStream &out, const ReportPage &page)
{
    out << quint32(page.fonts.size());
    for (const ReportFont &f : page.fonts)
        out << f.family << qint32(f.pixelHeight) << f.bold;
    out << quint32(page.texts.size());
    for (const QString &t : page.texts)
        out << t;
    out << quint32(page.primitives.size());
    for (const PagePrimitive &p : page.primitives)
        out << p.left << p.top << p.width << p.height << quint8(p.kind) << p.alignRight << quint16(p.font)
            << qint32(p.text);
}

// Reads a count, refusing one that the rest of the file cannot hold at `minBytes` each.
quint32 readCount(QDataStream &in, qint64 minBytes, const QString &path)
{
    quint32 n = 0;
    in >> n;
    const qint64 left = in.device()->bytesAvailable();
    if (in.status() != QDataStream::Ok || qint64(n) * minBytes > left)
        throw damaged(path);
    return n;
}

// What a page read from a file is held to: its number (from 1, for the message) and sheet.
struct Bounds {
    int page;
    QSizeF sheet;
};

// A page read back from memory, where this program packed it, has no bounds to meet.
ReportPage readPage(QDataStream &in, const QString &path, const Bounds *bounds)
{
    ReportPage page;
    const quint32 fonts = readCount(in, 9, path);
    // Each font of a page is looked up and prepared for every paint of it.
    if (bounds && fonts > kMaxFonts)
        throw beyondBounds(path, bounds->page, QStringLiteral("more than %1 fonts").arg(kMaxFonts));
    for (quint32 i = 0; i < fonts; ++i) {
        ReportFont f;
        qint32 pixels = 0;
        in >> f.family >> pixels >> f.bold;
        if (in.status() != QDataStream::Ok || pixels <= 0)
            throw damaged(path);
        if (bounds && pixels > kMaxFontPixels)
            throw beyondBounds(path, bounds->page, QStringLiteral("a font of more than %1 pixels").arg(kMaxFontPixels));
        if (bounds && f.family.size() > kMaxFamilyLength)
            throw beyondBounds(path, bounds->page,
                               QStringLiteral("a font name of more than %1 characters").arg(kMaxFamilyLength));
        f.pixelHeight = pixels;
        page.fonts.push_back(f);
    }
    const quint32 texts = readCount(in, 4, path);
    page.texts.reserve(texts);
    for (quint32 i = 0; i < texts; ++i) {
        QString t;
        in >> t;
        if (bounds && t.size() > kMaxTextLength)
            throw beyondBounds(path, bounds->page,
                               QStringLiteral("a text of more than %1 characters").arg(kMaxTextLength));
        page.texts.push_back(t);
    }
    const quint32 primitives = readCount(in, 24, path);
    if (bounds && primitives > kMaxPrimitives)
        throw beyondBounds(path, bounds->page, QStringLiteral("more than %1 primitives").arg(kMaxPrimitives));
    qint64 charactersDrawn = 0;
    page.primitives.reserve(primitives);
    for (quint32 i = 0; i < primitives; ++i) {
        PagePrimitive p;
        quint8 kind = 0;
        quint16 font = 0;
        qint32 text = 0;
        in >> p.left >> p.top >> p.width >> p.height >> kind >> p.alignRight >> font >> text;
        if (in.status() != QDataStream::Ok || kind > quint8(PrimitiveKind::Text))
            throw damaged(path);
        p.kind = PrimitiveKind(kind);
        if (p.kind == PrimitiveKind::Text
            && (font >= page.fonts.size() || text < 0 || std::size_t(text) >= page.texts.size()))
            throw damaged(path);
        p.font = font;
        p.text = text;
        if (bounds && !insideSheet(p, bounds->sheet))
            throw beyondBounds(path, bounds->page, QStringLiteral("a box outside the sheet"));
        if (bounds && p.kind == PrimitiveKind::Text) {
            charactersDrawn += page.texts[std::size_t(text)].size();
            if (charactersDrawn > kMaxCharactersDrawn)
                throw beyondBounds(path, bounds->page,
                                   QStringLiteral("more than %1 characters to draw").arg(kMaxCharactersDrawn));
        }
        page.primitives.push_back(p);
    }
    if (in.status() != QDataStream::Ok)
        throw damaged(path);
    return page;
}

} // namespace

void PageFile::save(const ReportDocument &document, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Cannot write the page file '%1': %2").arg(path, file.errorString()));
    QDataStream out(&file);
    prepare(out);
    out << kMagic << kVersion << document.sheetSize << quint32(document.pages.size());
    for (const ReportPage &page : document.pages)
        writePage(out, page);
    if (out.status() != QDataStream::Ok || !file.commit())
        throw ReportError(QStringLiteral("Cannot write the page file '%1': %2").arg(path, file.errorString()));
}

QByteArray PageFile::packPage(const ReportPage &page)
{
    QByteArray packed;
    QDataStream out(&packed, QIODevice::WriteOnly);
    prepare(out);
    writePage(out, page);
    return packed;
}

ReportPage PageFile::unpackPage(const QByteArray &packed)
{
    QDataStream in(packed);
    prepare(in);
    return readPage(in, QString(), nullptr);
}

ReportDocument PageFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot open the page file '%1': %2").arg(path, file.errorString()));
    QDataStream in(&file);
    prepare(in);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic)
        throw ReportError(QStringLiteral("'%1' is not a page file of this program").arg(path));
    if (version != kVersion)
        throw ReportError(
            QStringLiteral("The page file '%1' was written by another version of this program").arg(path));
    ReportDocument document;
    in >> document.sheetSize;
    // Written as "inside the range" so that a NaN, which fails every comparison, is refused too.
    auto plausible = [](double tenths) { return tenths > 0 && tenths <= 10000; };
    if (in.status() != QDataStream::Ok || !plausible(document.sheetSize.width())
        || !plausible(document.sheetSize.height()))
        throw damaged(path);
    const quint32 pages = readCount(in, 12, path);
    for (quint32 i = 0; i < pages; ++i) {
        const Bounds bounds{int(i) + 1, document.sheetSize};
        document.pages.push_back(readPage(in, path, &bounds));
    }
    if (!in.atEnd())
        throw damaged(path);
    return document;
}
