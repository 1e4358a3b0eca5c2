// inventory-cli's conventions as an administrator's shell relies on them: help on stdout with
// exit 0, one line and a hint for a wrong argument with exit 2, one line saying what a command
// changed, "-" for standard output, nothing on stderr but the tool's own words; and backup. On
// either store: a folder of table files, or a database.
#include "CliRun.h"
#include "InventoryStore.h"
#include "TestStore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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
    QVERIFY2(QRegularExpression("^inventory-cli [0-9]+\\.[0-9]+\\.[0-9]+\n$").match(QString::fromUtf8(run.out)).hasMatch(),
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
    QTest::newRow("help for an unknown command") << QStringList{"help", "bogus"} << "inventory-cli: unknown command 'bogus'"
                                                 << general;
    QTest::newRow("unknown option") << QStringList{"create", "a", "--demos"}
                                    << "inventory-cli create: Unknown option 'demos'." << "Try 'inventory-cli help create'.";
    QTest::newRow("missing folder") << QStringList{"check"} << "inventory-cli check: missing argument"
                                    << "Try 'inventory-cli help check'.";
    QTest::newRow("count that is no number")
        << QStringList{"generate", "a", "--items", "x", "--receipts", "1", "--issues", "1"}
        << "inventory-cli generate: --items takes a whole number from 0 to 260000, not 'x'"
        << "Try 'inventory-cli help generate'.";
    QTest::newRow("post what") << QStringList{"post", "stock", "a"} << "inventory-cli post: post what: receipts or issues?"
                               << "Try 'inventory-cli help post'.";
    QTest::newRow("import into history")
        << QStringList{"import", "receipts", "a", "-"}
        << "inventory-cli import: import into what: receipt-entries, issue-entries or stock?"
        << "Try 'inventory-cli help import'.";
    QTest::newRow("export range without end") << QStringList{"export", "receipts", "a", "-", "--from", "2026-01-01"}
                                              << "inventory-cli export: --from and --until go together"
                                              << "Try 'inventory-cli help export'.";
    QTest::newRow("copy without a server") << QStringList{"copy", "a", "b"} << "inventory-cli copy: --server CONNINFO is needed"
                                           << "Try 'inventory-cli help copy'.";
    QTest::newRow("backup of a server without DEST") << QStringList{"backup", "--server", "host=x"}
                                                     << "inventory-cli backup: missing argument" << "Try 'inventory-cli help backup'.";
    QTest::newRow("import with a folder and a server") << QStringList{"import", "stock", "a", "--server", "host=x", "-"}
                                                       << "inventory-cli import: too many arguments" << "Try 'inventory-cli help import'.";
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
    QCOMPARE(cli(bulk.commandLine({"import", "stock"}, {"-"}), "Kode Barang\nZ001\n").out, QByteArray("imported 1 stock row\n"));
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
    QCOMPARE(again.err, QStringLiteral("Table file already exists: %1.\n").arg(QDir(copy).filePath("tbpersediaan.db")));
    QCOMPARE(StoredRows::texts(StoreLocation(copy), "tbpersediaan"), kept);
    // A link where a table file would go is never written through, a dangling one neither.
    const QString linked = QDir(tables.path()).filePath("linked"), target = QDir(tables.path()).filePath("elsewhere.db");
    QVERIFY(QDir().mkpath(linked));
    QVERIFY(QFile::link(target, QDir(linked).filePath("tbpengeluaran.db")));
    const CliRun refused = cli(tables.commandLine({"backup"}, {linked}));
    QCOMPARE(refused.err, QStringLiteral("Table file already exists: %1.\n").arg(QDir(linked).filePath("tbpengeluaran.db")));
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(linked).entryList(QDir::Files | QDir::System), QStringList{"tbpengeluaran.db"});
}

QTEST_GUILESS_MAIN(TstCliConventions)
#include "tst_cliconventions.moc"
