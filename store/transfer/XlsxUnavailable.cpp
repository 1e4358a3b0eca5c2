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

std::unique_ptr<Writer> writer(QString path, const QString &)
{
    unavailable(path);
}

std::unique_ptr<Reader> reader(QFile &, QString source, Bounds)
{
    unavailable(source);
}

} // namespace Xlsx
