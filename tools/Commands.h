// The subcommands of inventory-cli. Each lives in a file of its own and returns the process's
// exit code; a new one is that file plus one line in the table of main.cpp. The arguments are
// read for it by CommandLine::run: its own options, then the folder of tables or --server.
#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;
namespace CommandLine {
struct StoreArguments;
}

struct Subcommand {
    const char *name;
    const char *synopsis; // after "inventory-cli "
    int positional;       // positional arguments, DIR among them
    int storeIndex;       // DIR's place among them (counted from 0), which --server takes
    // Runs once the arguments are read; `parser` holds the options `options` added.
    int (*run)(const QCommandLineParser &parser, const CommandLine::StoreArguments &store);
    void (*options)(QCommandLineParser &parser) = nullptr; // the command's own options, if any
    // Whether the command, given its arguments, needs fonts and a painter and so a GUI
    // application; null for never. Starting one costs the platform plugin and the font database.
    bool (*paints)(const QStringList &arguments) = nullptr;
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
