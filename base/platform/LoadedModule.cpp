// Finding a module: the plugins linked in, then the folders its file may lie in.
#include "LoadedModule.h"

#include "ProgramFolder.h"
#include "StoreError.h"

#include <QDir>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStaticPlugin>

namespace LoadedModule {

namespace {

// Beside the program: the build's folder of the tool, and the Windows installation. Then, for
// an installed Linux program, the package's folder of modules, given relative to the program's.
QStringList folders()
{
    const QString program = ProgramFolder::path();
    QStringList folders{program};
#ifdef INVENTORY_INSTALLED_MODULES
    folders << QDir::cleanPath(program + u'/' + QStringLiteral(INVENTORY_INSTALLED_MODULES));
#endif
    return folders;
}

bool implements(const QJsonObject &metaData, const char *iid)
{
    return metaData.value(QLatin1String("IID")).toString() == QLatin1String(iid);
}

} // namespace

QObject &instance(const char *iid, const QString &fileName, const QString &what)
{
    const auto failure = [&](const QString &why) {
        return StoreError(QStringLiteral("Cannot load the %1: %2").arg(what, why));
    };
    for (const QStaticPlugin &plugin : QPluginLoader::staticPlugins())
        if (implements(plugin.metaData(), iid))
            return *plugin.instance();
    const QStringList places = folders();
    for (const QString &folder : places) {
        // Qt adds the system's prefix and suffix; the name stays empty when no such file is there.
        QPluginLoader loader(QDir(folder).filePath(fileName));
        if (loader.fileName().isEmpty())
            continue;
        // The metadata is read without loading the library, so a stray file is never run.
        if (!implements(loader.metaData(), iid))
            throw failure(QStringLiteral("%1 is not a module of this program's version")
                              .arg(QDir::toNativeSeparators(loader.fileName())));
        if (QObject *plugin = loader.instance())
            return *plugin;
        throw failure(loader.errorString());
    }
    QStringList shown;
    for (const QString &folder : places)
        shown << QDir::toNativeSeparators(folder);
    throw failure(QStringLiteral("%1 is in none of the folders %2").arg(fileName, shown.join(QStringLiteral(", "))));
}

} // namespace LoadedModule
