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

// Makes the chosen folder the working directory. `arguments` are the application's, Qt's own
// options taken out. On a wrong argument or a folder that cannot be entered it prints why and
// returns the exit code to end with.
std::optional<int> enter(const QStringList &arguments);

// The folder set in the settings file; empty when none is.
QString configured();
// The user's settings file. An ini file on every system (also on Windows, where Qt's own
// settings would be the registry), so that the installer and administrators write it as text.
QString settingsFile();

} // namespace DataFolder
