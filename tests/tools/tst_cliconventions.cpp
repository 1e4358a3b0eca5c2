// inventory-cli's conventions as an administrator's shell relies on them: help on stdout with
// exit 0, one line and a hint for a wrong argument with exit 2, one line saying what a command
// changed, "-" for standard output, nothing on stderr but the tool's own words; and backup. On
// either store: a folder of table files, or a database.
#include "CliRun.h"
#include "InventoryStore.h"
#include "LockFile.h"
#include "OthersWait.h"
#include "ProcessPause.h"
#include "ReceiptPosting.h"
#include "TestStore.h"
#include "UserError.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#include <utility>

namespace {

// Whether another process holds a lock on the file's bytes that a lock (a write lock, else a
// read lock) would meet: SQLite's locks on a table file, seen from outside. Windows tells it
// only by a lock tried and let go at once.
bool lockMet(const QString &file, bool write, qint64 start, qint64 length)
{
#ifdef Q_OS_WIN
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16()), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED at = {};
    at.Offset = DWORD(start);
    at.OffsetHigh = DWORD(quint64(start) >> 32);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (write ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const bool met = !LockFileEx(handle, flags, 0, DWORD(length), 0, &at);
    if (!met)
        UnlockFileEx(handle, 0, DWORD(length), 0, &at);
    CloseHandle(handle);
    return met;
#else
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    struct flock fl = {};
    fl.l_type = write ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    const bool met = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    if (fd >= 0)
        ::close(fd);
    return met;
#endif
}

constexpr qint64 sqliteSharedBytes = 0x40000002, sqliteSharedLength = 510;
// The byte SQLite's reader holds alone for a moment on Windows while it takes its read lock.
constexpr quint64 sqlitePendingByte = 0x40000000;

} // namespace

class TstCliConventions : public QObject {
    Q_OBJECT

private slots:
    void helpOnStdout_data();
    void helpOnStdout();
    void version();
    void wrongArguments_data();
    void wrongArguments();
    void reportToStdoutWithQuietStderr();
    void changesAreSaidInOneLine();
    void postSaysWhatItPostedAndLeft();
    void backupWhileTablesAreInUse();
    void linksAboveTheLastNameFollowed_data();
    void linksAboveTheLastNameFollowed();
    void linkAtTheLastNameRefused_data();
    void linkAtTheLastNameRefused();
    void backupAndSaveWaitForEachOther_data();
    void backupAndSaveWaitForEachOther();
};

void TstCliConventions::helpOnStdout_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: inventory-cli COMMAND";
    QTest::newRow("-h") << QStringList{"-h"} << "Usage: inventory-cli COMMAND";
    QTest::newRow("help") << QStringList{"help"} << "Usage: inventory-cli COMMAND";
    QTest::newRow("help import") << QStringList{"help", "import"} << "Usage: inventory-cli import receipt-entries|";
    QTest::newRow("export --help") << QStringList{"export", "--help"} << "Usage: inventory-cli export stock|";
    QTest::newRow("report -h, with a folder") << QStringList{"report", "stock", "nowhere", "-h"}
                                              << "Usage: inventory-cli report stock DIR";
}

void TstCliConventions::helpOnStdout()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    const CliRun run = cli(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.startsWith(usage.toUtf8()), run.out.constData());
}

void TstCliConventions::version()
{
    const CliRun run = cli({"--version"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(
        QRegularExpression("^inventory-cli [0-9]+\\.[0-9]+\\.[0-9]+\n$").match(QString::fromUtf8(run.out)).hasMatch(),
        run.out.constData());
}

void TstCliConventions::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mistake");
    QTest::addColumn<QString>("hint");
    const QString general = "Try 'inventory-cli --help'.";
    QTest::newRow("nothing") << QStringList() << "inventory-cli: missing command" << general;
    QTest::newRow("unknown command") << QStringList{"bogus"} << "inventory-cli: unknown command 'bogus'" << general;
    QTest::newRow("help for an unknown command")
        << QStringList{"help", "bogus"} << "inventory-cli: unknown command 'bogus'" << general;
    QTest::newRow("unknown option") << QStringList{"create", "a", "--demos"}
                                    << "inventory-cli create: Unknown option 'demos'."
                                    << "Try 'inventory-cli help create'.";
    QTest::newRow("missing folder") << QStringList{"check"} << "inventory-cli check: missing argument"
                                    << "Try 'inventory-cli help check'.";
    QTest::newRow("count that is no number")
        << QStringList{"generate", "a", "--items", "x", "--receipts", "1", "--issues", "1"}
        << "inventory-cli generate: --items takes a whole number from 0 to 260000, not 'x'"
        << "Try 'inventory-cli help generate'.";
    QTest::newRow("post what") << QStringList{"post", "stock", "a"}
                               << "inventory-cli post: post what: receipts or issues?"
                               << "Try 'inventory-cli help post'.";
    QTest::newRow("import into history")
        << QStringList{"import", "receipts", "a", "-"}
        << "inventory-cli import: import into what: receipt-entries, issue-entries or stock?"
        << "Try 'inventory-cli help import'.";
    QTest::newRow("export range without end") << QStringList{"export", "receipts", "a", "-", "--from", "2026-01-01"}
                                              << "inventory-cli export: --from and --until go together"
                                              << "Try 'inventory-cli help export'.";
    QTest::newRow("copy without a server")
        << QStringList{"copy", "a", "b"} << "inventory-cli copy: --server CONNINFO is needed"
        << "Try 'inventory-cli help copy'.";
    QTest::newRow("backup of a server without DEST")
        << QStringList{"backup", "--server", "host=x"} << "inventory-cli backup: missing argument"
        << "Try 'inventory-cli help backup'.";
    QTest::newRow("import with a folder and a server")
        << QStringList{"import", "stock", "a", "--server", "host=x", "-"} << "inventory-cli import: too many arguments"
        << "Try 'inventory-cli help import'.";
}

void TstCliConventions::wrongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mistake);
    QFETCH(QString, hint);
    QTemporaryDir dir;
    // Relative folders land in the temporary directory, which must stay empty.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(INVENTORY_CLI), arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), mistake + u'\n' + hint + u'\n');
    QVERIFY(p.readAllStandardOutput().isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TstCliConventions::reportToStdoutWithQuietStderr()
{
    SKIP_WITHOUT_LC_ALL();
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    // Without XDG_RUNTIME_DIR Qt warns at start-up; the tool keeps that off its stderr.
    QProcessEnvironment environment = inLocale("en_US.UTF-8");
    environment.remove("XDG_RUNTIME_DIR");
    environment.remove("QT_QPA_PLATFORM");
    for (const QStringList &arguments :
         {place.commandLine({"report", "stock"}, {"--pdf", "-"}),
          place.commandLine({"report", "receipts"}, {"--from", "2026-01-01", "--until", "12/31/2026", "--pdf", "-"})}) {
        const CliRun run = cli(arguments, {}, environment);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("%PDF-"));
        QVERIFY(run.out.trimmed().endsWith("%%EOF"));
    }
}

void TstCliConventions::changesAreSaidInOneLine()
{
    SKIP_WITHOUT_LC_ALL();
    TestStore demo, bulk;
    const QString place = TestStore::onServer() ? "database '" + demo.location().conninfo + "'" : demo.path();
    QCOMPARE(cli(demo.commandLine({"create"}, {"--demo"})).out,
             QByteArray("created the five tables in " + place.toUtf8() + " with the demo stock\n"));
    const qsizetype waiting = demo.rows("tbpenerimaan_").size();
    QVERIFY(waiting > 1);
    const CliRun posted = cli(demo.commandLine({"post", "receipts"}, {"--listing", "-"}));
    QCOMPARE(posted.exitCode, 0);
    // The listing takes stdout whole; the line saying what was done goes beside it.
    QVERIFY(posted.out.startsWith("%PDF-"));
    QVERIFY(posted.out.trimmed().endsWith("%%EOF"));
    QCOMPARE(posted.err, QStringLiteral("posted %1 receipt rows\n").arg(waiting));
    QCOMPARE(cli(demo.commandLine({"post", "receipts"})).out, QByteArray("posted 0 receipt rows\n"));

    const QStringList counts{"--items", "10", "--receipts", "2000", "--issues", "1"};
    QCOMPARE(cli(bulk.commandLine({"generate"}, counts), {}, inLocale("en_US.UTF-8")).out,
             QByteArray("generated 10 stock rows, 2,000 receipt rows and 1 issue row\n"));
    const QString csv = QDir(bulk.path()).filePath("r.csv");
    QCOMPARE(cli(bulk.commandLine({"export", "receipts"}, {csv}), {}, inLocale("id_ID.UTF-8")).out,
             QByteArray("exported 2.000 receipt rows to " + csv.toUtf8() + "\n"));
    QCOMPARE(cli(bulk.commandLine({"import", "stock"}, {"-"}), "Kode Barang\nZ001\n").out,
             QByteArray("imported 1 stock row\n"));
}

// The line counts the rows this run posted and the rows it left, also when it stops part-way.
void TstCliConventions::postSaysWhatItPostedAndLeft()
{
    TestStore demo;
    QCOMPARE(cli(demo.commandLine({"create"}, {"--demo"})).exitCode, 0);

    // An issue row for an item with no stock row stays for the clerk to correct.
    const QByteArray unknownItem = "Kode Barang,Nama Barang,Tgl Barang Keluar,Banyak Barang Keluar\n"
                                   "Z999,Tak Ada,2026-03-19,1\n";
    QCOMPARE(cli(demo.commandLine({"import", "issue-entries"}, {"-"}), unknownItem).exitCode, 0);
    const CliRun issues = cli(demo.commandLine({"post", "issues"}));
    QCOMPARE(issues.exitCode, 0);
    QCOMPARE(issues.out, QByteArray("posted 2 issue rows, 1 row left unposted\n"));

    // The receipt entries are K002 then B003; another copy holds B003 in edit, so the Save posts
    // K002 and stops. The next one posts B003 alone.
    {
        InventoryStore running(demo.location());
        running.open();
        QVERIFY(running.TPersedian.findKey(QStringLiteral("B003")));
        running.TPersedian.edit();
        const CliRun stopped = cli(demo.commandLine({"post", "receipts"}));
        QCOMPARE(stopped.exitCode, 1);
        QCOMPARE(stopped.err, QStringLiteral("posted 1 receipt row, 1 row left unposted\n"
                                             "TPersedian: Record locked by another user.\n"));
        running.TPersedian.cancel();
    }
    QCOMPARE(cli(demo.commandLine({"post", "receipts"})).out, QByteArray("posted 1 receipt row\n"));
}

void TstCliConventions::backupWhileTablesAreInUse()
{
    TestStore tables;
    const QString copy = QDir(tables.path()).filePath("copy");
    QCOMPARE(cli(tables.commandLine({"create"}, {"--demo"})).exitCode, 0);
    {
        // A copy of the program with the tables open and a stock row in edit.
        InventoryStore running(tables.location());
        running.open();
        running.TPersedian.edit();
        const CliRun run = cli(tables.commandLine({"backup"}, {copy}));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("copied the five tables to " + copy.toUtf8() + "\n"));
        running.TPersedian.cancel();
    }
    QCOMPARE(cli({"check", copy}).exitCode, 0);
    for (const char *table : {"tbpersediaan", "tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_"}) {
        QVERIFY(!tables.rows(table).isEmpty());
        QCOMPARE(StoredRows::texts(StoreLocation(copy), table), tables.rows(table));
    }
    // A folder that holds tables already keeps them.
    const QStringList kept = StoredRows::texts(StoreLocation(copy), "tbpersediaan");
    const CliRun again = cli(tables.commandLine({"backup"}, {copy}));
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.err, QStringLiteral("Table file already exists: %1.\n")
                            .arg(QDir::toNativeSeparators(QDir(copy).filePath("tbpersediaan.db"))));
    QCOMPARE(StoredRows::texts(StoreLocation(copy), "tbpersediaan"), kept);
    SKIP_WITHOUT_LINKS();
    // A link where a table file would go is never written through, a dangling one neither.
    const QString linked = QDir(tables.path()).filePath("linked"),
                  target = QDir(tables.path()).filePath("elsewhere.db");
    QVERIFY(QDir().mkpath(linked));
    QVERIFY(QFile::link(target, QDir(linked).filePath("tbpengeluaran.db")));
    const CliRun refused = cli(tables.commandLine({"backup"}, {linked}));
    QCOMPARE(refused.err, QStringLiteral("Refused to write through a symbolic link: %1.\n")
                              .arg(QDir(linked).filePath("tbpengeluaran.db")));
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(linked).entryList(QDir::Files | QDir::System), QStringList{"tbpengeluaran.db"});
}

// A link among the folders of a path is followed as every program follows it: the copy lands
// in the folder the link leads to.
void TstCliConventions::linksAboveTheLastNameFollowed_data()
{
    QTest::addColumn<QString>("destination"); // under the test's folder, where "link" leads to "real"
    QTest::addColumn<QString>("landing");
    QTest::newRow("the folder itself a link") << "link" << "real";
    QTest::newRow("a link higher up, folders to make below it") << "link/new/copy" << "real/new/copy";
}

void TstCliConventions::linksAboveTheLastNameFollowed()
{
    SKIP_WITHOUT_LINKS();
    QFETCH(QString, destination);
    QFETCH(QString, landing);
    TestStore tables;
    QCOMPARE(cli(tables.commandLine({"create"}, {"--demo"})).exitCode, 0);
    QTemporaryDir top;
    QVERIFY(QDir(top.path()).mkdir("real"));
    QVERIFY(QFile::link("real", top.filePath("link")));
    const CliRun run = cli(tables.commandLine({"backup"}, {top.filePath(destination)}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(cli({"check", top.filePath(landing)}).exitCode, 0);
    QCOMPARE(StoredRows::texts(StoreLocation(top.filePath(landing)), "tbpersediaan"), tables.rows("tbpersediaan"));
}

// A name the tool would write that is a link, which another user may have planted to have the
// tool write over a file of the user's: refused with a message, the link's target untouched.
void TstCliConventions::linkAtTheLastNameRefused_data()
{
    QTest::addColumn<QStringList>("before"); // the command's words before the store
    QTest::addColumn<QStringList>("after");  // and after it, "OUT" for the link's name
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("export over a link to a file") << QStringList{"export", "stock"} << QStringList{"OUT"} << true;
    QTest::newRow("export over a dangling link") << QStringList{"export", "stock"} << QStringList{"OUT"} << false;
    QTest::newRow("report over a link to a file")
        << QStringList{"report", "stock"} << QStringList{"--pdf", "OUT"} << true;
    QTest::newRow("listing over a link to a file")
        << QStringList{"post", "receipts"} << QStringList{"--listing", "OUT"} << true;
}

void TstCliConventions::linkAtTheLastNameRefused()
{
    SKIP_WITHOUT_LINKS();
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, targetExists);
    TestStore tables;
    QCOMPARE(cli(tables.commandLine({"create"}, {"--demo"})).exitCode, 0);
    QTemporaryDir top;
    const QString target = top.filePath("precious"), link = top.filePath("out.csv");
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    QVERIFY(QFile::link(target, link));
    after.replace(after.indexOf("OUT"), link);
    const QStringList entriesBefore = tables.rows("tbpenerimaan_");
    const CliRun run = cli(tables.commandLine(before, after));
    QCOMPARE(run.err, QStringLiteral("Refused to write through a symbolic link: %1.\n").arg(link));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QFileInfo::exists(target), targetExists);
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }
    QCOMPARE(tables.rows("tbpenerimaan_"), entriesBefore);
}

// A backup and a Save beside each other, one of them made slow on purpose: its process is
// stopped in the middle of its work for longer than the other would wait for a lock. On the
// files the other waits for it, telling its wait (the window shows it with the busy cursor);
// on a server it goes on beside it. Neither fails, and the copy holds the stock and the
// history of one moment. On Windows a backup stopped while it takes a file's read lock holds
// that lock's pending byte alone, which shuts every reader out of the file until it goes on.
void TstCliConventions::backupAndSaveWaitForEachOther_data()
{
    QTest::addColumn<bool>("backupStopped"); // else the Save
    QTest::addColumn<bool>("pendingHeld");   // the history file's pending byte held meanwhile
    QTest::newRow("a slow backup beside a Save") << true << false;
    QTest::newRow("a backup stopped taking a read lock") << true << true;
    QTest::newRow("a long Save beside a backup") << false << false;
}

void TstCliConventions::backupAndSaveWaitForEachOther()
{
    QFETCH(bool, backupStopped);
    QFETCH(bool, pendingHeld);
    const bool server = TestStore::onServer();
    if (pendingHeld && server)
        QSKIP("a database has no file locks");
    TestStore tables;
    QCOMPARE(cli(tables.commandLine({"create"}, {"--demo"})).exitCode, 0);
    const QDir dir(tables.path());
    // What makes the stopped one long enough to be caught at work: a large history to copy (on
    // the files a large page of no rows the program reads), or many entry rows, whose Save
    // outgrows SQLite's page cache and takes the history file's exclusive lock before it commits.
    if (backupStopped && server)
        tables.sql("tbpenerimaan", {},
                   "INSERT INTO tbpenerimaan (\"Kode Barang\") SELECT 'X' FROM generate_series(1, 200000)");
    else if (backupStopped)
        tables.sql(
            "tbpenerimaan",
            "CREATE TABLE filler(b); WITH RECURSIVE n(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM n WHERE j < 100) "
            "INSERT INTO filler SELECT zeroblob(1000000) FROM n");
    else
        tables.sql(
            "tbpenerimaan_",
            "WITH RECURSIVE n(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM n WHERE j < 50000) "
            "INSERT INTO tbpenerimaan_ SELECT 'K001', 'Kain', 'F' || j, 'CV', '2026-12-01', 1, 2, 2, NULL FROM n",
            "INSERT INTO tbpenerimaan_ SELECT 'K001', 'Kain', 'F' || j, 'CV', '2026-12-01', 1, 2, 2, NULL "
            "FROM generate_series(1, 5000) AS j");
    const QString history = dir.filePath("tbpenerimaan.db");
    const QString onServer = "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE l.granted "
                             "AND l.pid <> pg_backend_pid() AND c.relname = 'tbpenerimaan' AND l.mode = '%1' "
                             "AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())";
    const auto atWork = [&] {
        if (server)
            return tables.number("tbpenerimaan", onServer.arg(backupStopped ? "AccessShareLock" : "RowExclusiveLock"))
                   > 0;
        return lockMet(history, backupStopped, sqliteSharedBytes, sqliteSharedLength);
    };

    QTemporaryDir out;
    const QString copy = out.filePath("copy");
    QProcess stopped;
    stopped.start(QStringLiteral(INVENTORY_CLI), backupStopped ? tables.commandLine({"backup"}, {copy})
                                                               : tables.commandLine({"post", "receipts"}));
    QVERIFY(stopped.waitForStarted());
    while (!atWork())
        QVERIFY2(!stopped.waitForFinished(1), "the stopped one finished before it could be caught at work");
    const qint64 pid = stopped.processId();
    QVERIFY(ProcessPause::stop(pid));
    class LockFile pending; // "class": windows.h names a function LockFile too
    if (pendingHeld) {
        QCOMPARE(pending.open(history, history), QString());
        // Refused only where the backup was stopped holding it already.
        (void)pending.lock(sqlitePendingByte, LockFile::Mode::Exclusive);
    }
    bool resumed = false;
    const auto resume = [&] {
        pending.close();
        if (!std::exchange(resumed, true))
            QVERIFY(ProcessPause::resume(pid));
    };
    if (backupStopped) {
        // The Save, in this process: it would give up on a lock after 1.5 s, and it is told of
        // its wait for the backup, which is let go on after 3 s of it.
        StoreLocation place = tables.location();
        place.othersWaitMs = 1500;
        InventoryStore saving(place);
        QElapsedTimer waited;
        QString told;
        saving.engine.observeWaits([&](const QString &what) {
            if (what.isEmpty())
                return;
            told = what;
            if (!waited.isValid())
                waited.start();
            else if (waited.elapsed() > 3000)
                resume();
        });
        try {
            saving.open();
            postReceipts(saving, [] {});
        } catch (const UserError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(told, server ? QString() : OthersWait::forBackup());
    } else {
        // The backup, which waits for a lock as long as the tool does (30 s).
        QProcess backup;
        backup.start(QStringLiteral(INVENTORY_CLI), tables.commandLine({"backup"}, {copy}));
        if (backup.waitForFinished(7000))
            QVERIFY2(backup.exitCode() == 0, qPrintable(backup.readAllStandardError()));
        QVERIFY(server || backup.state() == QProcess::Running);
        resume();
        QVERIFY(backup.state() == QProcess::NotRunning || backup.waitForFinished(120000));
        QCOMPARE(QString::fromUtf8(backup.readAllStandardError()), QString());
        QCOMPARE(backup.exitCode(), 0);
    }
    resume();
    QVERIFY(stopped.waitForFinished(120000));
    QCOMPARE(QString::fromUtf8(stopped.readAllStandardError()), QString());
    QCOMPARE(stopped.exitCode(), 0);
    QCOMPARE(tables.number("tbpenerimaan_", "SELECT count(*) FROM tbpenerimaan_"), 0.0);
    const StoreLocation files(copy);
    QCOMPARE(StoredRows::number(files, "tbpersediaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpersediaan"),
             StoredRows::number(files, "tbpenerimaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpenerimaan"));
}

QTEST_GUILESS_MAIN(TstCliConventions)
#include "tst_cliconventions.moc"
