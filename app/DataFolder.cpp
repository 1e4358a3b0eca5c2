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

const char helpText[] =
    "Usage: inventory [DIR | --server CONNINFO]\n"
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
    "\n"
    "The window needs a display (X11 or Wayland, any desktop). Numbers and dates are shown and\n"
    "read in the user's locale (LANG, LC_ALL).\n"
    "\n"
    "Exit status: 0 after Exit, 1 when the tables cannot be opened, 2 for a wrong argument.\n";

int mistake(const QString &what)
{
    QTextStream(stderr) << "inventory: " << what << "\nTry 'inventory --help'." << Qt::endl;
    return 2;
}

} // namespace

std::optional<int> answerInformation(int argc, char **argv)
{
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
    return settings()->value(QStringLiteral("DataFolder")).toString();
}

QString settingsFile()
{
    return settings()->fileName();
}

std::optional<int> enter(const QStringList &arguments)
{
    QStringList given;
    bool server = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--server")) {
            if (++i == arguments.size())
                return mistake(QStringLiteral("--server needs a connection string"));
            server = true;
        } else if (argument.startsWith(QLatin1String("--server="))) {
            server = true;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            return mistake(QStringLiteral("unknown option '%1'").arg(argument));
        } else {
            given << argument;
        }
    }
    if (server && !given.isEmpty())
        return mistake(QStringLiteral("a folder or --server, not both"));
    if (given.size() > 1)
        return mistake(QStringLiteral("one folder, not %1").arg(given.size()));
    if (server)
        return std::nullopt; // the program reads --server itself
    const QString folder = given.isEmpty() ? configured() : given.front();
    if (folder.isEmpty())
        return std::nullopt;
    if (!QDir::setCurrent(folder)) {
        QTextStream(stderr) << "inventory: cannot open the folder " << QDir::toNativeSeparators(folder) << Qt::endl;
        return given.isEmpty() ? 1 : 2;
    }
    return std::nullopt;
}

} // namespace DataFolder
