// Qt places a page's content from the top of the box it wrote ("/MediaBox [0 0 595.000000
// 842.000000]"), so each box keeps its top and takes the sheet's exact width and height. The
// new box is written over the old in as many bytes, padded with spaces, so the offsets of the
// file's cross-reference table stay right and nothing else in the file moves.
#include "PdfSheetSize.h"

#include "ReportError.h"

#include <QFile>

namespace {

constexpr double kPointsPerTenth = 72.0 / 254.0;

QByteArray number(double value) { return QByteArray::number(value, 'f', 4); }

} // namespace

void setExactSheetSize(const QString &path, QSizeF sheetSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw ReportError(QStringLiteral("Cannot write to the PDF file '%1'").arg(path));
    QByteArray data = file.readAll();
    const QByteArray opening = "/MediaBox [0 0 ";
    for (qsizetype at = data.indexOf(opening); at >= 0; at = data.indexOf(opening, at + 1)) {
        const qsizetype first = at + opening.size();
        const qsizetype end = data.indexOf(']', first);
        const QList<QByteArray> corner = data.mid(first, end - first).simplified().split(' ');
        if (end < 0 || corner.size() != 2)
            continue;
        const double top = corner[1].toDouble();
        const QByteArray box = "0 " + number(top - sheetSize.height() * kPointsPerTenth) + ' '
                               + number(sheetSize.width() * kPointsPerTenth) + ' ' + QByteArray::number(top);
        const qsizetype room = end - (at + 11); // after "/MediaBox ["
        if (box.size() > room)
            continue;
        data.replace(at + 11, room, box.leftJustified(room, ' '));
    }
    if (!file.seek(0) || file.write(data) != data.size() || !file.flush())
        throw ReportError(QStringLiteral("Cannot write to the PDF file '%1'").arg(path));
}
