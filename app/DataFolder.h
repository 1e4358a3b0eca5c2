// Where the program finds its five tables, and its own few words on the command line: the
// folder given as its one argument; else the folder the administrator set once as "DataFolder"
// in the settings file sarvanta/inventory.conf (per user under ~/.config, for everyone under
// /etc/xdg; on Windows sarvanta\inventory.ini under %APPDATA%, for everyone under %PROGRAMDATA%),
// which is what the desktop entry's and the Start menu's start relies on; else the working
// directory.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace DataFolder {

// --help and --version, answered on stdout before any application object (and so without a
// display); the exit code when one of them was asked for.
std::optional<int> answerInformation(int argc, char **argv);

// What the command line asks for besides a folder.
struct Request {
    bool server = false;       // --server: the program reads the connection string itself
    bool folderGiven = false;  // DIR, now the working directory
    bool chooseFolder = false; // --choose-folder
};

// The command line without Qt's own options, read before the application object exists.
QStringList ownArguments(int argc, char **argv);

// Reads the program's own `arguments` into `request` and makes a given folder the working
// directory; on a wrong argument or a folder that cannot be entered it prints why with the
// usage hint and returns 2. Needs no display.
std::optional<int> enterGiven(const QStringList &arguments, Request &request);

// Makes the folder set in the settings file the working directory; why not, when it is set and
// cannot be entered (a text for the start-up failure box), else empty.
QString enterConfigured();

// Sets `folder` as DataFolder in the user's settings file.
void remember(const QString &folder);

// The folder set in the settings file; empty when none is.
QString configured();
// The user's settings file. An ini file on every system (also on Windows, where Qt's own
// settings would be the registry), so that the installer and administrators write it as text.
QString settingsFile();

} // namespace DataFolder
