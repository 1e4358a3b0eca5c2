// Parts of the programs that only some of their commands need live in modules of their own (the
// server engine with libpq, the reports with Qt's GUI module), so that the others start without
// loading them. A module is a Qt plugin of one interface: linked into a program, it is used as it
// is; otherwise its file is looked for beside the program, then where the Linux package puts it.
#pragma once

#include <QObject>
#include <QString>

namespace LoadedModule {

// The plugin of the interface `iid`, linked in or loaded from the file `fileName` (its name
// without the system's suffix). Throws StoreError "Cannot load the `what`: <why>" when there is
// none to be had, or it is not the program's own.
QObject &instance(const char *iid, const QString &fileName, const QString &what);

template <class Interface>
Interface &of(const QString &fileName, const QString &what)
{
    return *qobject_cast<Interface *>(&instance(qobject_interface_iid<Interface *>(), fileName, what));
}

} // namespace LoadedModule
