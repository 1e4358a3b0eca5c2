// inventory-cli's conventions as an administrator's shell relies on them: help on stdout with
// exit 0, one line and a hint for a wrong argument with exit 2, one line saying what a command
// changed, "-" for standard output, nothing on stderr but the tool's own words; and backup.
#include "CliRun.h"
#include "InventoryStore.h"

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
    QTemporaryDir dir;
    QCOMPARE(cli({"create", dir.path(), "--demo"}).exitCode, 0);
    // Without XDG_RUNTIME_DIR Qt warns at start-up; the tool keeps that off its stderr.
    QProcessEnvironment environment = inLocale("en_US.UTF-8");
    environment.remove("XDG_RUNTIME_DIR");
    environment.remove("QT_QPA_PLATFORM");
    for (const QStringList &arguments :
         {QStringList{"report", "stock", dir.path(), "--pdf", "-"},
          QStringList{"report", "receipts", dir.path(), "--from", "2026-01-01", "--until", "12/31/2026", "--pdf", "-"}}) {
        const CliRun run = cli(arguments, {}, environment);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("%PDF-"));
        QVERIFY(run.out.trimmed().endsWith("%%EOF"));
    }
}

void TstCliConventions::changesAreSaidInOneLine()
{
    QTemporaryDir dir;
    const QString demo = dir.filePath("demo"), bulk = dir.filePath("bulk");
    QCOMPARE(cli({"create", demo, "--demo"}).out, QByteArray("created the five tables in " + demo.toUtf8() + " with the demo stock\n"));
    const qsizetype waiting = storedRows(demo, "tbpenerimaan_").size();
    QVERIFY(waiting > 1);
    const CliRun posted = cli({"post", "receipts", demo, "--listing", "-"});
    QCOMPARE(posted.exitCode, 0);
    // The listing takes stdout whole; the line saying what was done goes beside it.
    QVERIFY(posted.out.startsWith("%PDF-"));
    QVERIFY(posted.out.trimmed().endsWith("%%EOF"));
    QCOMPARE(posted.err, QStringLiteral("posted %1 receipt rows\n").arg(waiting));
    QCOMPARE(cli({"post", "receipts", demo}).out, QByteArray("posted 0 receipt rows\n"));

    const QStringList counts{"--items", "10", "--receipts", "2000", "--issues", "1"};
    QCOMPARE(cli(QStringList{"generate", bulk} + counts, {}, inLocale("en_US.UTF-8")).out,
             QByteArray("generated 10 stock rows, 2,000 receipt rows and 1 issue row\n"));
    QCOMPARE(cli({"export", "receipts", bulk, dir.filePath("r.csv")}, {}, inLocale("id_ID.UTF-8")).out,
             QByteArray("exported 2.000 receipt rows to " + dir.filePath("r.csv").toUtf8() + "\n"));
}

// The line counts the rows this run posted and the rows it left, also when it stops part-way.
void TstCliConventions::postSaysWhatItPostedAndLeft()
{
    QTemporaryDir dir;
    const QString demo = dir.filePath("demo");
    QCOMPARE(cli({"create", demo, "--demo"}).exitCode, 0);

    // An issue row for an item with no stock row stays for the clerk to correct.
    const QByteArray unknownItem = "Kode Barang,Nama Barang,Tgl Barang Keluar,Banyak Barang Keluar\n"
                                   "Z999,Tak Ada,2026-03-19,1\n";
    QCOMPARE(cli({"import", "issue-entries", demo, "-"}, unknownItem).exitCode, 0);
    const CliRun issues = cli({"post", "issues", demo});
    QCOMPARE(issues.exitCode, 0);
    QCOMPARE(issues.out, QByteArray("posted 2 issue rows, 1 row left unposted\n"));

    // The receipt entries are K002 then B003; another copy holds B003 in edit, so the Save posts
    // K002 and stops. The next one posts B003 alone.
    {
        InventoryStore running(demo);
        running.open();
        QVERIFY(running.TPersedian.findKey(QStringLiteral("B003")));
        running.TPersedian.edit();
        const CliRun stopped = cli({"post", "receipts", demo});
        QCOMPARE(stopped.exitCode, 1);
        QCOMPARE(stopped.err, QStringLiteral("posted 1 receipt row, 1 row left unposted\n"
                                             "TPersedian: Record locked by another user.\n"));
        running.TPersedian.cancel();
    }
    QCOMPARE(cli({"post", "receipts", demo}).out, QByteArray("posted 1 receipt row\n"));
}

void TstCliConventions::backupWhileTablesAreInUse()
{
    QTemporaryDir dir;
    const QString tables = dir.filePath("tables"), copy = dir.filePath("copy");
    QCOMPARE(cli({"create", tables, "--demo"}).exitCode, 0);
    {
        // A copy of the program with the tables open and a stock row in edit.
        InventoryStore running(tables);
        running.open();
        running.TPersedian.edit();
        const CliRun run = cli({"backup", tables, copy});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("copied the five tables to " + copy.toUtf8() + "\n"));
        running.TPersedian.cancel();
    }
    QCOMPARE(cli({"check", copy}).exitCode, 0);
    for (const char *table : {"tbpersediaan", "tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_"}) {
        QVERIFY(!storedRows(copy, table).isEmpty());
        QCOMPARE(storedRows(copy, table), storedRows(tables, table));
    }
    // A folder that holds tables already keeps them.
    const CliRun again = cli({"backup", tables, copy});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.startsWith("Table file already exists: "), qPrintable(again.err));
}

QTEST_GUILESS_MAIN(TstCliConventions)
#include "tst_cliconventions.moc"
