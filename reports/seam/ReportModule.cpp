// The one place the report module is loaded.
#include "ReportModule.h"

#include "LoadedModule.h"

ReportModule &reportModule()
{
    // Found once: a failure is not kept, so a later use tries again.
    static ReportModule &module =
        LoadedModule::of<ReportModule>(QStringLiteral("inventory-reports"), QStringLiteral("report engine"));
    return module;
}
