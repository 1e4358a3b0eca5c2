// The program's start folder and its --help and --version. The help text is also the source
// of the manual page (help2man reads it), so its sections are laid out as that tool expects.
#include "DataFolder.h"

#include <QDir>
#include <QSettings>
#include <QTextStream>
#include <cstring>
#include <memory>

namespace DataFolder {

namespace {

// Handles the command line and the DataFolder setting; the process's working directory is how the
// result reaches the code that opens the tables. answerInformation and ownArguments work on the
// raw argv, before an application object exists. The list ownArguments returns has the form
// enterGiven reads, and enterGiven fills a Request and may change the directory. configured,
// enterConfigured and remember share one key of one settings file, reached through settings(). In
// the optional results a number is an exit code and nullopt means carry on.
const char helpText[] =
    "Usage: inventory [--choose-folder] [DIR | --server CONNINFO]\n"
    "Keeps the stock of goods of PT. Sarvanta: goods received and issued are typed into entry grids\n"
    "and posted with Save onto the running stock; receipts, issues and the stock list are printed\n"
    "through a print preview.\n"
    "\n"
    "The five table files (tbpersediaan.db and the four others) are read in DIR; without DIR in the\n"
#ifdef Q_OS_WIN
    "folder set as DataFolder in the settings file sarvanta\\inventory.ini (%APPDATA% for one user,\n"
    "%PROGRAMDATA% for everyone), and without that in the working directory. The tables are made with\n"
#else
    "folder set as DataFolder in the settings file sarvanta/inventory.conf (~/.config/ for one user,\n"
    "/etc/xdg/ for everyone), and without that in the working directory. The tables are made with\n"
#endif
    "'inventory-cli create DIR'. With --server they are those of a PostgreSQL database instead.\n"
    "\n"
    "Options:\n"
    "  -h, --help              print this help and exit\n"
    "      --version           print the version and exit\n"
    "      --server CONNINFO   the tables of the PostgreSQL database at CONNINFO (a libpq\n"
    "                          connection string; the password comes from libpq's files)\n"
    "      --choose-folder     when neither DIR nor DataFolder says where the tables are, ask:\n"
    "                          a folder of tables, or a new one made with empty tables or the\n"
    "                          demo stock, and whether to remember it as DataFolder (the\n"
    "                          desktop entry starts the program so)\n"
    "\n"
    "The window needs a display (X11 or Wayland, any desktop). Numbers and dates are shown and\n"
    "read in the user's locale (LANG, LC_ALL).\n"
    "\n"
    "Exit status: 0 after Exit (or when no folder was chosen), 1 when the tables cannot be opened,\n"
    "2 for a wrong argument.\n";

int mistake(const QString &what)
{
    QTextStream(stderr) << "inventory: " << what << "\nTry 'inventory --help'." << Qt::endl;
    // The code the help text promises for a wrong argument; enterGiven hands it straight on.
    return 2;
}

} // namespace

std::optional<int> answerInformation(int argc, char **argv)
{
    // Index 0 is the program name. The first match in the order typed wins, so "--version --help"
    // prints the version alone.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            QTextStream(stdout) << helpText;
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            QTextStream(stdout) << "inventory " << INVENTORY_VERSION << Qt::endl;
            return 0;
        }
    }
    return std::nullopt;
}

namespace {

// The caller owns the object and uses it within one statement; when it is destroyed there,
// QSettings writes out any change. With UserScope a read falls back to the system-wide file, while
// a write goes to the user's own.
std::unique_ptr<QSettings> settings()
{
#ifdef Q_OS_WIN
    const QSettings::Format format = QSettings::IniFormat;
#else
    const QSettings::Format format = QSettings::NativeFormat; // inventory.conf, as it always was
#endif
    return std::make_unique<QSettings>(format, QSettings::UserScope, QStringLiteral("sarvanta"),
                                       QStringLiteral("inventory"));
}

} // namespace

QString configured()
{
    // A missing key gives an invalid QVariant, which turns into an empty string, so a key not set
    // and a key set to nothing look the same to callers.
    return settings()->value(QStringLiteral("DataFolder")).toString();
}

QString settingsFile()
{
    return settings()->fileName();
}

QStringList ownArguments(int argc, char **argv)
{
    // Qt's own options, as QApplication takes them out of the command line (one dash or two):
    // the program has to tell them from its own before it opens the display, because without
    // one the application object cannot be made.
    static const QStringList withValue = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                          "qmljsdebugger", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                                          "session", "display", "geometry", "title", "name", "style",
                                          "stylesheet"};
    static const QStringList flags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    QStringList own;
    // For "inventory --platform xcb --server=x": index 0 is kept, "platform" is in withValue and
    // has no "=", so i also steps over "xcb", and "server" is in neither list. The result is
    // "inventory", "--server=x". With "--platform=xcb" the value sits in the same word and nothing
    // more is skipped.
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // The copy is cut to one dash for the comparison; the list gets the argument as typed,
        // because enterGiven recognises its options by both dashes.
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 1);
        if (i > 0 && name.startsWith(u'-') && name.size() > 1) {
            const QString bare = name.mid(1).section(u'=', 0, 0);
            if (flags.contains(bare))
                continue;
            if (withValue.contains(bare)) {
                if (!name.contains(u'='))
                    ++i;
                continue;
            }
        }
        own << argument;
    }
    return own;
}

std::optional<int> enterGiven(const QStringList &arguments, Request &request)
{
    QStringList given;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--server")) {
            // Steps onto the connection string, so that the loop does not take it for a folder.
            // With "--server" as the last word, i reaches size() and there is nothing to step
            // onto.
            if (++i == arguments.size())
                return mistake(QStringLiteral("--server needs a connection string"));
            request.server = true;
        } else if (argument.startsWith(QLatin1String("--server="))) {
            request.server = true;
        } else if (argument == QLatin1String("--choose-folder")) {
            request.chooseFolder = true;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            // A lone "-" does not come here: its size is 1, so it counts as a folder name.
            return mistake(QStringLiteral("unknown option '%1'").arg(argument));
        } else {
            given << argument;
        }
    }
    if (request.server && !given.isEmpty())
        return mistake(QStringLiteral("a folder or --server, not both"));
    if (given.size() > 1)
        return mistake(QStringLiteral("one folder, not %1").arg(given.size()));
    request.folderGiven = !given.isEmpty();
    // The directory changes last, after the argument checks, so a refused command line leaves the
    // working directory as it was.
    if (request.folderGiven && !QDir::setCurrent(given.front()))
        return mistake(QStringLiteral("cannot open the folder %1").arg(QDir::toNativeSeparators(given.front())));
    return std::nullopt;
}

QString enterConfigured()
{
    const QString folder = configured();
    // Empty stands both for no folder set and for a folder entered; a caller that must tell them
    // apart asks configured() first, as enterStartFolder does.
    if (folder.isEmpty() || QDir::setCurrent(folder))
        return QString();
    // Both texts go in through one arg() call, so a "%2" within the folder's name is not replaced.
    return QStringLiteral("Cannot open the folder %1, set as DataFolder in %2")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(settingsFile()));
}

void remember(const QString &folder)
{
    settings()->setValue(QStringLiteral("DataFolder"), folder);
}

} // namespace DataFolder
