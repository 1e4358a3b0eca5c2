// inventory-cli create DIR [--demo]: the five empty table files, or with the demo stock.
#include "CommandLine.h"
#include "Commands.h"
#include "DemoTables.h"
#include "StoreError.h"
#include "TableFiles.h"
#include "TableFolder.h"

#include <QDir>
#include <QFile>

namespace {

int create(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Fill the tables with a small demo stock.")});
    int exitCode = CommandLine::Success;
    if (!CommandLine::parse(parser, createSubcommand, arguments, 1, exitCode))
        return exitCode;
    const QString directory = parser.positionalArguments().at(0);
    try {
        TableFiles::createAll(directory);
    } catch (const StoreError &e) {
        return CommandLine::fail(e.message());
    }
    if (!parser.isSet(QStringLiteral("demo"))) {
        CommandLine::report(QStringLiteral("created the five empty tables in %1").arg(directory));
        return CommandLine::Success;
    }
    try {
        TableFolder folder(directory);
        fillDemoTables(folder);
    } catch (const StoreError &e) {
        // Take the fresh files away again, so that a second try starts clean.
        for (const QString &table : TableFiles::tableNames())
            QFile::remove(QDir(directory).filePath(TableFiles::fileName(table)));
        return CommandLine::fail(e.message());
    }
    CommandLine::report(QStringLiteral("created the five tables in %1 with the demo stock").arg(directory));
    return CommandLine::Success;
}

} // namespace

const Subcommand createSubcommand = {"create", "create DIR [--demo]", create, false,
                                     "Create the five empty tables in DIR, or with a small demo stock."};
