// `inventory-cli post receipts DIR` as the whole process a user starts, beside straight_post (the
// same writes straight on SQLite, a C program) on a fresh copy of the same files: 10^3, 10^4 and
// 10^5 receipt entry rows against 10^5 items and 10^6 history rows; then the start alone, both on
// such a folder without entry rows, beside `inventory-cli --version` (the process and its
// libraries, no store). Runs of the two sides alternate; medians. With --callgrind each side also
// runs once under callgrind (at 10^3 and 10^4 rows and at the start): instruction counts, which a
// loaded machine does not move. Last, what the dynamic loader reports of each side's start: the
// libraries it loads (LD_TRACE_LOADED_OBJECTS), its time and the relocations it made
// (LD_DEBUG=statistics).
// Usage: [INVENTORY_CLI=path] bench_post_process [--callgrind] [ENTRY_ROWS...]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

using namespace BenchSupport;

extern char **environ;

namespace {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

// Runs the command with its output thrown away; fails the benchmark when it fails.
void runProcess(const QStringList &command)
{
    std::vector<QByteArray> bytes;
    for (const QString &part : command)
        bytes.push_back(part.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &part : bytes)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid
        || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "failed: %s\n", qPrintable(command.join(u' ')));
        exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Instructions the command executed, counted by callgrind.
double instructions(const QStringList &command)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("callgrind.out"));
    runProcess(QStringList{QStringLiteral("/usr/bin/valgrind"), QStringLiteral("--tool=callgrind"),
                           QStringLiteral("--callgrind-out-file=") + out, QStringLiteral("--log-file=/dev/null")}
               + command);
    QFile file(out);
    file.open(QIODevice::ReadOnly);
    const auto match = QRegularExpression(QStringLiteral("^summary: (\\d+)"), QRegularExpression::MultilineOption)
                           .match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

struct Sides {
    QStringList ours, straight;
};

// What the dynamic loader prints for the command when told by `variable` (its standard output
// and error); the command must succeed.
QString loaderSays(const QStringList &command, const QString &variable, const QString &value)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    process.setProcessEnvironment(environment);
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        fprintf(stderr, "failed: %s\n", qPrintable(command.join(u' ')));
        exit(1);
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// The loader's figures for the start of the command, by the words of the line each is on ("total
// startup time in dynamic loader" and so on), and the number of libraries it loads.
QHash<QString, double> loaderStatistics(const QStringList &command)
{
    QHash<QString, double> figures;
    static const QRegularExpression line(QStringLiteral("^\\s*\\d+:\\s+([a-z ]+): (\\d+)"),
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match :
         line.globalMatch(loaderSays(command, QStringLiteral("LD_DEBUG"), QStringLiteral("statistics"))))
        if (!figures.contains(match.captured(1))) // the figures at the start, not again at the end
            figures.insert(match.captured(1), match.captured(2).toDouble());
    const QString loaded = loaderSays(command, QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    figures.insert(QStringLiteral("libraries"), double(loaded.count(QStringLiteral(" (0x"))));
    return figures;
}

void reportLoader(const QString &name, const Sides &sides)
{
    const QHash<QString, double> ours = loaderStatistics(sides.ours), straight = loaderStatistics(sides.straight);
    report(name + QStringLiteral(", libraries loaded"), ours.value(QStringLiteral("libraries")),
           straight.value(QStringLiteral("libraries")), QString());
    const QString time = QStringLiteral("total startup time in dynamic loader");
    report(name + QStringLiteral(", dynamic loader's time"), ours.value(time) / 1e3, straight.value(time) / 1e3,
           QStringLiteral("k cycles"));
    for (const QString &kind :
         {QStringLiteral("number of relocations"), QStringLiteral("number of relative relocations")})
        report(name + QStringLiteral(", ") + kind.mid(10), ours.value(kind), straight.value(kind), QString());
}

// Alternating timed runs of both sides, each after `prepare`; reports the medians in ms.
void measure(const QString &name, const Sides &sides, int runs, const std::function<void()> &prepare)
{
    std::vector<double> ours, straight;
    for (int i = 0; i < runs; ++i) {
        prepare();
        ours.push_back(seconds([&] { runProcess(sides.ours); }));
        prepare();
        straight.push_back(seconds([&] { runProcess(sides.straight); }));
    }
    report(name, median(ours) * 1e3, median(straight) * 1e3, QStringLiteral("ms"));
}

void countInstructions(const QString &name, const Sides &sides, const std::function<void()> &prepare)
{
    prepare();
    const double ours = instructions(sides.ours);
    prepare();
    const double straight = instructions(sides.straight);
    report(name + QStringLiteral(" (instructions)"), ours / 1e6, straight / 1e6, QStringLiteral("M"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList sizes = app.arguments().mid(1);
    const bool callgrind = sizes.removeAll(QStringLiteral("--callgrind")) > 0;
    if (sizes.isEmpty())
        sizes = {QStringLiteral("1000"), QStringLiteral("10000"), QStringLiteral("100000")};
    printf("%u cores, load average %s\n", std::thread::hardware_concurrency(), qPrintable(loadAverage()));
    // INVENTORY_CLI names another build of the tool to measure, an earlier one for instance.
    const QString cli = qEnvironmentVariable("INVENTORY_CLI", QStringLiteral(INVENTORY_CLI));
    const QString straightPost = QStringLiteral(STRAIGHT_POST);
    printf("measuring %s\n", qPrintable(cli));

    for (const QString &size : sizes) {
        const int entries = size.toInt();
        QTemporaryDir pristine, work;
        generateTables(pristine.path(), 100000, 1000000, entries);
        const Sides sides{{cli, QStringLiteral("post"), QStringLiteral("receipts"), work.path()},
                          {straightPost, work.path()}};
        const auto fresh = [&] { restoreTables(pristine.path(), work.path()); };
        measure(QStringLiteral("post receipts, %1 entry rows").arg(entries), sides, entries >= 100000 ? 3 : 5, fresh);
        if (callgrind && entries <= 10000)
            countInstructions(QStringLiteral("post receipts, %1 entry rows").arg(entries), sides, fresh);
        printf("   load average %s\n", qPrintable(loadAverage()));
    }

    QTemporaryDir start;
    generateTables(start.path(), 100000, 1000000, 0);
    const Sides startSides{{cli, QStringLiteral("post"), QStringLiteral("receipts"), start.path()},
                           {QStringLiteral(STRAIGHT_POST), start.path()}};
    measure(QStringLiteral("start: post receipts, no entry rows"), startSides, 21, [] {});
    const Sides versionSides{{cli, QStringLiteral("--version")}, startSides.straight};
    measure(QStringLiteral("start: inventory-cli --version vs the C program"), versionSides, 21, [] {});
    if (callgrind) {
        countInstructions(QStringLiteral("start: post receipts, no entry rows"), startSides, [] {});
        countInstructions(QStringLiteral("start: inventory-cli --version vs the C program"), versionSides, [] {});
    }
    // The loader's work comes before main() and is the same whatever the command.
    reportLoader(QStringLiteral("start"), versionSides);
    printf("load average %s\n", qPrintable(loadAverage()));
    printSummary();
    return 0;
}
