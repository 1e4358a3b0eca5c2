// Workbooks in a build without libzip: every use of one is refused with the way out.
#include "Xlsx.h"

#include "StoreError.h"

namespace Xlsx {

namespace {

[[noreturn]] void unavailable(const QString &path)
{
    throw StoreError(QStringLiteral("%1: this build of inventory-cli reads and writes no workbooks (.xlsx); "
                                    "use a .csv file")
                         .arg(path));
}

} // namespace

struct Writer::Impl {};
Writer::Writer(QString path, const QString &)
{
    unavailable(path);
}
Writer::~Writer() = default;
void Writer::addRow(const QList<QVariant> &) {}
void Writer::commit() {}

struct Reader::Impl {};
Reader::Reader(QFile &, QString source, Bounds)
{
    unavailable(source);
}
Reader::~Reader() = default;
std::optional<Csv::Record> Reader::next()
{
    return std::nullopt;
}

} // namespace Xlsx
