// The subcommands of inventory-cli. Each lives in a file of its own, takes the arguments after
// its name and returns the process's exit code; a new one is that file plus one line in the
// table of main.cpp.
#pragma once

#include <QString>
#include <QStringList>

struct Subcommand {
    const char *name;
    const char *synopsis; // after "inventory-cli "
    int (*run)(const QStringList &arguments);
    bool paints = false;  // needs fonts and a painter: runs under a GUI application
    const char *summary = ""; // one sentence for the help and the manual page
    QString (*notes)() = nullptr; // what the command's help says after its options
};

extern const Subcommand createSubcommand;
extern const Subcommand checkSubcommand;
extern const Subcommand generateSubcommand;
extern const Subcommand postSubcommand;
extern const Subcommand reportSubcommand;
extern const Subcommand exportSubcommand;
extern const Subcommand importSubcommand;
extern const Subcommand backupSubcommand;
extern const Subcommand copySubcommand;
extern const Subcommand grantSubcommand;
