// Workbooks through the workbook module, loaded when the first one is met.
#include "Xlsx.h"

#include "LoadedModule.h"

namespace Xlsx {

namespace {

WorkbookModule &module()
{
    // Found once: a failure is not kept, so a later use tries again.
    static WorkbookModule &module =
        LoadedModule::of<WorkbookModule>(QStringLiteral("inventory-workbooks"), QStringLiteral("workbook engine"));
    return module;
}

} // namespace

std::unique_ptr<Writer> writer(QString path, const QString &sheetName)
{
    return module().writer(std::move(path), sheetName);
}

std::unique_ptr<Reader> reader(QFile &file, QString source, Bounds bounds)
{
    return module().reader(file, std::move(source), bounds);
}

} // namespace Xlsx
