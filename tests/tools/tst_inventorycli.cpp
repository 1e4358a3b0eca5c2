// inventory-cli as a shell user meets it: create, check, generate, post and report on small
// stores made here, a folder of table files or a database on the test server, with exit codes
// and the failure texts on stderr; and the copies between the two.
#include "CliRun.h"
#include "InventoryStore.h"
#include "TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstInventoryCli : public QObject {
    Q_OBJECT

private slots:
    void createThenCheck();
    void createMakesTheFolder();
    void createRefusesExistingTables();
    void checkNamesEveryFailingTable();
    void generateIsConsistentAndRepeatable();
    void postWritesListingAndClearsDown();
    void reportsRefuseBadDatesAndWritePdf();
    void copyToServerAndBack();
    void copyRefusesTargetWithRows();
    void copyNamesRowServerRefuses_data();
    void copyNamesRowServerRefuses();
    void backupReadsOneMoment();
    void serverSchemaOfAnyName_data();
    void serverSchemaOfAnyName();
    void serverAddressRefused_data();
    void serverAddressRefused();
    void usageMistakes_data();
    void usageMistakes();
    void modulesLoadedOnDemand();
};

namespace {

const QStringList tableNames{"tbpersediaan", "tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_"};

// Whether the table is in the store: its file, or the table in the store's schema.
bool tableExists(const TestStore &place, const QString &table)
{
    if (!TestStore::onServer())
        return QFileInfo::exists(QDir(place.path()).filePath(table + ".db"));
    return place.number(table, QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = '%1' "
                                              "AND relnamespace = current_schema()::regnamespace").arg(table))
           == 1;
}

QList<QStringList> allRows(const TestStore &place)
{
    QList<QStringList> rows;
    for (const QString &table : tableNames)
        rows << place.rows(table);
    return rows;
}

} // namespace

void TstInventoryCli::createThenCheck()
{
    TestStore place;
    const CliRun created = cli(place.commandLine({"create"}, {"--demo"}));
    QCOMPARE(created.err, QString());
    QCOMPARE(created.exitCode, 0);
    const CliRun checked = cli(place.commandLine({"check"}));
    QVERIFY2(checked.err.isEmpty(), qPrintable(checked.err));
    QCOMPARE(checked.exitCode, 0);

    // The demo stock agrees with its history, and its entry rows carry their line totals.
    QCOMPARE(place.number("tbpersediaan", "SELECT count(*) FROM tbpersediaan WHERE \"Stock Akhir\" <> "
                                          "\"Banyak Barang Masuk\" - \"Banyak Barang Keluar\""),
             0.0);
    const double received = place.number("tbpersediaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpersediaan");
    QVERIFY(received > 0);
    QCOMPARE(place.number("tbpenerimaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpenerimaan"), received);
    QCOMPARE(place.number("tbpengeluaran", "SELECT sum(\"Banyak Barang Keluar\") FROM tbpengeluaran"),
             place.number("tbpersediaan", "SELECT sum(\"Banyak Barang Keluar\") FROM tbpersediaan"));
    QVERIFY(place.number("tbpenerimaan_", "SELECT count(*) FROM tbpenerimaan_") > 0);
    QCOMPARE(
        place.number("tbpenerimaan_",
                     "SELECT count(*) FROM tbpenerimaan_ WHERE \"Total Harga\" <> \"Harga\" * \"Banyak Barang Masuk\""),
        0.0);
}

void TstInventoryCli::createMakesTheFolder()
{
    if (TestStore::onServer())
        QSKIP("a database has no folder to make");
    QTemporaryDir dir;
    const QString tables = dir.filePath("new/tables");
    QCOMPARE(cli({"create", tables}).exitCode, 0);
    QCOMPARE(cli({"check", tables}).exitCode, 0);
    // A folder that is a file is named as such, for tables made and for tables copied out alike.
    const QString file = dir.filePath("file");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    for (const QStringList &arguments : {QStringList{"create", file}, QStringList{"backup", tables, file}}) {
        const CliRun run = cli(arguments);
        QCOMPARE(run.err, QStringLiteral("Cannot create directory: %1.\n").arg(QDir::toNativeSeparators(file)));
        QCOMPARE(run.exitCode, 1);
    }
}

void TstInventoryCli::createRefusesExistingTables()
{
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    const QList<QStringList> before = allRows(place);
    const CliRun again = cli(place.commandLine({"create"}));
    QCOMPARE(again.exitCode, 1);
    const QString where = TestStore::onServer()
                              ? QStringLiteral("Table already exists: postgres/%1.tbpersediaan.\n").arg(place.schema())
                              : QStringLiteral("Table file already exists: %1.\n")
                                    .arg(QDir::toNativeSeparators(QDir(place.path()).filePath("tbpersediaan.db")));
    QCOMPARE(again.err, where);
    QCOMPARE(allRows(place), before);
}

void TstInventoryCli::checkNamesEveryFailingTable()
{
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"})).exitCode, 0);
    // The issue history missing, and "Harga" of the receipt entries holding text instead of numbers.
    const QString columns = "\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), \"No.Faktur\" VARCHAR(10), "
                            "\"Nama Suplier\" VARCHAR(20), \"Tgl.Penerimaan\" DATE, \"Banyak Barang Masuk\" DOUBLE, "
                            "\"Harga\" VARCHAR(10), \"Total Harga\" DOUBLE, Diposting INTEGER";
    if (TestStore::onServer()) {
        place.sql("tbpengeluaran", "DROP TABLE tbpengeluaran");
        place.sql("tbpenerimaan_", "DROP TABLE tbpenerimaan_; CREATE TABLE tbpenerimaan_ ("
                                       + QString(columns).replace("DOUBLE", "double precision")
                                       + ", rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE)");
    } else {
        QVERIFY(QFile::remove(QDir(place.path()).filePath("tbpengeluaran.db")));
        QVERIFY(QFile::remove(QDir(place.path()).filePath("tbpenerimaan_.db")));
        place.sql("tbpenerimaan_", "CREATE TABLE tbpenerimaan_ (" + columns + ")");
    }

    const CliRun checked = cli(place.commandLine({"check"}));
    QCOMPARE(checked.exitCode, 1);
    const QStringList lines = checked.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("tbpengeluaran"), qPrintable(lines[0]));
    QCOMPARE(lines[1], "TPenerimaan_: Type mismatch for field 'Harga', expecting: Float actual: String.");
    // Checking never creates the missing table.
    QVERIFY(!tableExists(place, "tbpengeluaran"));
}

void TstInventoryCli::generateIsConsistentAndRepeatable()
{
    TestStore first, second, other;
    const QStringList counts = {"--items", "50", "--receipts", "400", "--issues", "300"};
    QCOMPARE(cli(first.commandLine({"generate"}, counts + QStringList{"--seed", "7"})).exitCode, 0);
    QCOMPARE(cli(second.commandLine({"generate"}, counts + QStringList{"--seed", "7"})).exitCode, 0);
    QCOMPARE(cli(other.commandLine({"generate"}, counts + QStringList{"--seed", "8"})).exitCode, 0);
    QCOMPARE(cli(first.commandLine({"check"})).exitCode, 0);

    QCOMPARE(first.number("tbpersediaan", "SELECT count(*) FROM tbpersediaan"), 50.0);
    QCOMPARE(first.number("tbpenerimaan", "SELECT count(*) FROM tbpenerimaan"), 400.0);
    QCOMPARE(first.number("tbpengeluaran", "SELECT count(*) FROM tbpengeluaran"), 300.0);
    QCOMPARE(first.number("tbpersediaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpersediaan"),
             first.number("tbpenerimaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpenerimaan"));
    QCOMPARE(first.number("tbpersediaan", "SELECT sum(\"Banyak Barang Keluar\") FROM tbpersediaan"),
             first.number("tbpengeluaran", "SELECT sum(\"Banyak Barang Keluar\") FROM tbpengeluaran"));
    QCOMPARE(first.number("tbpersediaan", "SELECT count(*) FROM tbpersediaan WHERE \"Stock Akhir\" <> "
                                          "\"Banyak Barang Masuk\" - \"Banyak Barang Keluar\""),
             0.0);
    QCOMPARE(first.number("tbpenerimaan", "SELECT count(*) FROM tbpenerimaan WHERE \"Total Harga\" <> "
                                          "\"Harga\" * \"Banyak Barang Masuk\""),
             0.0);

    QCOMPARE(second.rows("tbpenerimaan"), first.rows("tbpenerimaan"));
    QVERIFY(other.rows("tbpenerimaan") != first.rows("tbpenerimaan"));

    // A store that holds rows already is left as it is.
    const CliRun again = cli(first.commandLine({"generate"}, counts));
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(first.number("tbpenerimaan", "SELECT count(*) FROM tbpenerimaan"), 400.0);
}

void TstInventoryCli::postWritesListingAndClearsDown()
{
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    const double entries = place.number("tbpenerimaan_", "SELECT count(*) FROM tbpenerimaan_");
    const double history = place.number("tbpenerimaan", "SELECT count(*) FROM tbpenerimaan");
    QVERIFY(entries > 0);
    const QString listing = QDir(place.path()).filePath("listing.pdf");

    const CliRun posted = cli(place.commandLine({"post", "receipts"}, {"--listing", listing}));
    QCOMPARE(posted.err, QString());
    QCOMPARE(posted.exitCode, 0);
    QFile pdf(listing);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QCOMPARE(place.number("tbpenerimaan_", "SELECT count(*) FROM tbpenerimaan_"), 0.0);
    QCOMPARE(place.number("tbpenerimaan", "SELECT count(*) FROM tbpenerimaan"), history + entries);
    // Nothing is left to post: a second run changes nothing.
    QCOMPARE(cli(place.commandLine({"post", "receipts"})).exitCode, 0);
    QCOMPARE(place.number("tbpenerimaan", "SELECT count(*) FROM tbpenerimaan"), history + entries);
}

void TstInventoryCli::reportsRefuseBadDatesAndWritePdf()
{
    // The dates below are day first: the tool reads them in the user's locale.
    qputenv("LC_ALL", "id_ID.UTF-8");
    auto restore = qScopeGuard([] { qunsetenv("LC_ALL"); });
    TestStore place;
    const QDir dir(place.path());
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    const CliRun bad = cli(place.commandLine({"report", "issues"},
                                             {"--from", "1/1/2026'", "--until", "x", "--pdf", dir.filePath("i.pdf")}));
    QCOMPARE(bad.exitCode, 1);
    QVERIFY2(bad.err.trimmed().endsWith(QStringLiteral("\n'1/1/2026'' is not a valid date."))
                 || bad.err.trimmed() == QStringLiteral("'1/1/2026'' is not a valid date."),
             qPrintable(bad.err));
    QVERIFY(!QFile::exists(dir.filePath("i.pdf")));
    // A failure of the report engine is worded like the store's.
    const QString unwritable = dir.filePath("no such folder/s.pdf");
    const CliRun unwritten = cli(place.commandLine({"report", "stock"}, {"--pdf", unwritable}));
    QCOMPARE(unwritten.exitCode, 1);
    QVERIFY2(unwritten.err.trimmed().endsWith(QStringLiteral("Cannot write to the PDF file '%1'").arg(unwritable)),
             qPrintable(unwritten.err));

    for (const QStringList &arguments :
         {place.commandLine({"report", "stock"}),
          place.commandLine({"report", "receipts"}, {"--from", "1/1/2026", "--until", "31/12/2026"})}) {
        const QString pdf = dir.filePath(arguments.at(1) + ".pdf");
        const CliRun run = cli(arguments + QStringList{"--pdf", pdf});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFileInfo(pdf).size() > 1000);
#ifndef Q_OS_WIN
        // The same report is the same file, byte for byte, whichever process wrote it. Not so on
        // Windows, whose build writes with Qt's PDF writer: that one orders a document's fonts by
        // a hash seeded afresh in each process.
        const QString again = dir.filePath(arguments.at(1) + "-again.pdf");
        QCOMPARE(cli(arguments + QStringList{"--pdf", again}).exitCode, 0);
        QFile first(pdf), second(again);
        QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        QVERIFY(first.readAll() == second.readAll());
#endif
    }
}

// A folder's five tables into a database and back out again: every row and posting mark the
// same, in the same order.
void TstInventoryCli::copyToServerAndBack()
{
    if (!TestStore::onServer())
        QSKIP("a copy goes between a folder and a server");
    QTemporaryDir dir;
    const QString from = dir.filePath("from"), back = dir.filePath("back");
    QCOMPARE(cli({"create", from, "--demo"}).exitCode, 0);
    // One entry row posted and marked, as a Save that failed part-way leaves it; a stock row of
    // quotes, letters beyond ASCII and numbers no decimal fraction holds exactly, and one of
    // empty fields.
    TestStore::sqlOnFile(QDir(from).filePath("tbpenerimaan_.db"),
                         "UPDATE tbpenerimaan_ SET Diposting = 1 WHERE rowid = 1");
    TestStore::sqlOnFile(QDir(from).filePath("tbpersediaan.db"),
                         "INSERT INTO tbpersediaan VALUES ('Z9', 'Kain \"ünü\" ''✓''', NULL, 0.1, 1e-300); "
                         "INSERT INTO tbpersediaan (\"Kode Barang\") VALUES ('Z8')");
    // Receipts enough to fill several of the copy's many-row statements, and a part of one.
    TestStore::sqlOnFile(QDir(from).filePath("tbpenerimaan.db"),
                         "INSERT INTO tbpenerimaan (\"Kode Barang\", \"Banyak Barang Masuk\", \"Harga\") "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
                         "SELECT 'K001', i, i * 0.1 FROM n");
    TestStore place;
    const QString conninfo = place.location().conninfo;
    const CliRun in = cli({"copy", from, "--server", conninfo});
    QCOMPARE(in.err, QString());
    QCOMPARE(in.exitCode, 0);
    QVERIFY2(in.out.startsWith("copied ") && in.out.contains(" rows from " + from.toUtf8() + " to database '"),
             in.out.constData());
    const CliRun out = cli({"copy", "--server", conninfo, back});
    QCOMPARE(out.err, QString());
    QCOMPARE(out.exitCode, 0);
    // What check finds in the odd rows, it finds in the copy as in the original.
    const CliRun original = cli({"check", from}), copied = cli({"check", back});
    QVERIFY(!original.err.isEmpty());
    QCOMPARE(copied.err, original.err);
    for (const QString &table : tableNames) {
        const QStringList rows = StoredRows::texts(StoreLocation(from), table);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(place.rows(table), rows);
        QCOMPARE(StoredRows::texts(StoreLocation(back), table), rows);
    }
    QCOMPARE(place.number("tbpenerimaan_", "SELECT count(*) FROM tbpenerimaan_ WHERE \"Diposting\" = 1"), 1.0);
}

void TstInventoryCli::copyRefusesTargetWithRows()
{
    if (!TestStore::onServer())
        QSKIP("a copy goes between a folder and a server");
    TestStore place;
    QTemporaryDir dir;
    const QString folder = dir.filePath("tables");
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    QCOMPARE(cli({"create", folder, "--demo"}).exitCode, 0);
    const QList<QStringList> onServer = allRows(place);
    QList<QByteArray> files;
    for (const QString &table : tableNames) {
        QFile file(QDir(folder).filePath(table + ".db"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        files << file.readAll();
    }
    const QString conninfo = place.location().conninfo;
    for (const QStringList &arguments :
         {QStringList{"copy", folder, "--server", conninfo}, QStringList{"copy", "--server", conninfo, folder}}) {
        const CliRun refused = cli(arguments);
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.err, QStringLiteral("The target already holds rows; a copy fills empty tables only.\n"));
    }
    QCOMPARE(allRows(place), onServer);
    for (qsizetype i = 0; i < tableNames.size(); ++i) {
        QFile file(QDir(folder).filePath(tableNames.at(i) + ".db"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), files.at(i));
    }
    // A folder that is a file.
    const QString file = dir.filePath("file");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    for (const QStringList &arguments :
         {QStringList{"copy", "--server", conninfo, file}, QStringList{"backup", "--server", conninfo, file}}) {
        const CliRun refused = cli(arguments);
        QCOMPARE(refused.err, QStringLiteral("Cannot create directory: %1.\n").arg(QDir::toNativeSeparators(file)));
        QCOMPARE(refused.exitCode, 1);
    }
}

// A row of a folder that the server's tables cannot hold stops the copy with that row named,
// and leaves the database without tables, as it was.
void TstInventoryCli::copyNamesRowServerRefuses_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("sql"); // on a generated folder of 10 items and 500 receipts
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    QTest::newRow("text in a number column") << "tbpersediaan"
                                             << "UPDATE tbpersediaan SET \"Stock Akhir\" = '12,5' WHERE rowid = 2" << 2
                                             << "invalid input syntax for type double precision: \"12,5\"";
    QTest::newRow("item code twice, in a stock without its key")
        << "tbpersediaan"
        << "CREATE TABLE s AS SELECT * FROM tbpersediaan; DROP TABLE tbpersediaan; ALTER TABLE s RENAME TO "
           "tbpersediaan; "
           "UPDATE tbpersediaan SET \"Kode Barang\" = (SELECT \"Kode Barang\" FROM tbpersediaan WHERE rowid = 1) WHERE "
           "rowid = 2"
        << 2 << "duplicate key value violates unique constraint \"tbpersediaan_pkey\"";
    // Rows go many to a statement: the one refused among them is still named.
    QTest::newRow("a row amid many") << "tbpenerimaan" << "UPDATE tbpenerimaan SET \"Harga\" = 'x' WHERE rowid = 333"
                                     << 333 << "invalid input syntax for type double precision: \"x\"";
}

void TstInventoryCli::copyNamesRowServerRefuses()
{
    QFETCH(QString, table);
    QFETCH(QString, sql);
    QFETCH(int, row);
    QFETCH(QString, message);
    if (!TestStore::onServer())
        QSKIP("a copy goes between a folder and a server");
    QTemporaryDir dir;
    const QString from = dir.filePath("from");
    QCOMPARE(cli({"generate", from, "--items", "10", "--receipts", "500", "--issues", "0"}).exitCode, 0);
    const QString file = QDir(from).filePath(table + ".db");
    TestStore::sqlOnFile(file, sql);
    TestStore place;
    const CliRun refused = cli({"copy", from, "--server", place.location().conninfo});
    QCOMPARE(refused.err,
             QStringLiteral("Cannot copy row %1 of %2:\n%3\n").arg(row).arg(QDir::toNativeSeparators(file), message));
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(place.number("tbpersediaan",
                          "SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace"),
             0.0);
}

// A Save committed while a backup of the server runs is in the backup whole or not at all. The
// backup is held at the receipt history by a lock another session takes on it; that session
// then posts a receipt (history row and stock row) and commits, and the backup goes on.
void TstInventoryCli::backupReadsOneMoment()
{
    if (!TestStore::onServer())
        QSKIP("a folder's backup reads under the files' shared locks, which a commit cannot pass");
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    PGconn *saver = PQconnectdb(place.location().conninfo.toUtf8().constData());
    const auto finish = qScopeGuard([&] { PQfinish(saver); });
    const auto run = [&](const char *sql) {
        PGresult *result = PQexec(saver, sql);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return ok;
    };
    QVERIFY(run("BEGIN") && run("LOCK TABLE tbpenerimaan IN ACCESS EXCLUSIVE MODE"));

    QTemporaryDir dir;
    const QString copy = dir.filePath("copy");
    QProcess backup;
    backup.start(QStringLiteral(INVENTORY_CLI), place.commandLine({"backup"}, {copy}));
    const QString blocked = "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                            "WHERE NOT l.granted AND c.relname = 'tbpenerimaan'";
    QTRY_COMPARE_WITH_TIMEOUT(place.number("tbpenerimaan", blocked), 1.0, 60000);
    QVERIFY(run("INSERT INTO tbpenerimaan (\"Kode Barang\", \"Banyak Barang Masuk\") VALUES ('K001', 1000)"));
    QVERIFY(run("UPDATE tbpersediaan SET \"Banyak Barang Masuk\" = \"Banyak Barang Masuk\" + 1000, "
                "\"Stock Akhir\" = \"Stock Akhir\" + 1000 WHERE \"Kode Barang\" = 'K001'"));
    QVERIFY(run("COMMIT"));
    QVERIFY(backup.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(backup.readAllStandardError()), QString());
    QCOMPARE(backup.exitCode(), 0);

    const StoreLocation files(copy);
    const QString stockIn = "SELECT sum(\"Banyak Barang Masuk\") FROM tbpersediaan";
    const QString historyIn = "SELECT sum(\"Banyak Barang Masuk\") FROM tbpenerimaan";
    QCOMPARE(StoredRows::number(files, "tbpersediaan", stockIn), StoredRows::number(files, "tbpenerimaan", historyIn));
    QCOMPARE(StoredRows::number(files, "tbpersediaan", stockIn), place.number("tbpersediaan", stockIn) - 1000);
}

// The tables live in whatever schema the search path names first, under the name as the server
// stores it: capitals, quotes, spaces and backslashes included.
void TstInventoryCli::serverSchemaOfAnyName_data()
{
    QTest::addColumn<QString>("schema");
    QTest::newRow("capitals") << "Gudang";
    QTest::newRow("double quotes") << "Gudang \"Utama\"";
    QTest::newRow("spaces and apostrophe") << "gudang ani's";
    QTest::newRow("backslash and dot") << "Gudang\\2026.12";
}

void TstInventoryCli::serverSchemaOfAnyName()
{
    if (!TestStore::onServer())
        QSKIP("a schema is a server's");
    QFETCH(QString, schema);
    TestStore place(schema);
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy");
    for (const QStringList &arguments :
         {place.commandLine({"create"}, {"--demo"}), place.commandLine({"check"}),
          place.commandLine({"post", "receipts"}), place.commandLine({"export", "stock"}, {"-"}),
          place.commandLine({"backup"}, {copy})}) {
        const CliRun run = cli(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(arguments.first() + ": " + run.err));
    }
    QCOMPARE(StoredRows::texts(StoreLocation(copy), "tbpersediaan"), place.rows("tbpersediaan"));
    // The program's own road: a row put in edit, locked and posted.
    InventoryStore running(place.location());
    running.open();
    running.TPersedian.edit();
    running.TPersedianNamaBarang->setText("Benang");
    running.TPersedian.post();
    QVERIFY(place.rows("tbpersediaan", "\"Nama Barang\"").contains("Benang"));
}

// Every command that takes a server refuses an address with a password in it, and says
// clearly when the server cannot be reached, before it touches anything.
void TstInventoryCli::serverAddressRefused_data()
{
    QTest::addColumn<QString>("conninfo");
    QTest::addColumn<QString>("message"); // the start of stderr
    const QString password =
        "A password does not belong in the server address: give it in the password file (~/.pgpass), "
        "a service file or PGPASSWORD.\n";
    QTest::newRow("password keyword") << "host=/nowhere dbname=stock password=secret" << password;
    QTest::newRow("password in a URI") << "postgresql://clerk:secret@localhost/stock" << password;
    QTest::newRow("no server on the socket") << "host=/nonexistent-folder port=1"
                                             << "Cannot connect to the database server:\n";
    QTest::newRow("unknown keyword")
        << "colour=blue"
        << "Cannot connect to the database server:\ninvalid connection option \"colour\"\n";
}

void TstInventoryCli::serverAddressRefused()
{
    QFETCH(QString, conninfo);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath("out");
    for (const QStringList &arguments : {QStringList{"check", "--server", conninfo},
                                         QStringList{"create", "--server", conninfo, "--demo"},
                                         QStringList{"post", "receipts", "--server", conninfo},
                                         QStringList{"report", "stock", "--server", conninfo, "--pdf", file},
                                         QStringList{"export", "stock", "--server", conninfo, file},
                                         QStringList{"import", "stock", "--server", conninfo, "-"},
                                         QStringList{"backup", "--server", conninfo, file},
                                         QStringList{"copy", "--server", conninfo, file}}) {
        const CliRun run = cli(arguments, "Kode Barang\nZ001\n");
        QVERIFY2(run.err.startsWith(message), qPrintable(arguments.first() + ": " + run.err));
        // Said once, as the one failure it is.
        QCOMPARE(run.err.count(message), 1);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QDir(dir.path()).isEmpty(), qPrintable(arguments.first()));
    }
}

void TstInventoryCli::usageMistakes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown subcommand") << QStringList{"bogus"};
    QTest::newRow("create without folder") << QStringList{"create"};
    QTest::newRow("check with two folders") << QStringList{"check", "a", "b"};
    QTest::newRow("unknown option") << QStringList{"create", "a", "--demos"};
    QTest::newRow("generate without counts") << QStringList{"generate", "a"};
    QTest::newRow("generate with a count that is no number")
        << QStringList{"generate", "a", "--items", "x", "--receipts", "1", "--issues", "1"};
    QTest::newRow("history without items")
        << QStringList{"generate", "a", "--items", "0", "--receipts", "1", "--issues", "0"};
    QTest::newRow("post what") << QStringList{"post", "stock", "a"};
    QTest::newRow("report without pdf") << QStringList{"report", "stock", "a"};
    QTest::newRow("report without dates") << QStringList{"report", "receipts", "a", "--pdf", "x.pdf"};
}

void TstInventoryCli::usageMistakes()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    // Relative folders land in the temporary directory, which must stay empty.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(INVENTORY_CLI), arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(!p.readAllStandardError().isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

// The tool alone, its modules taken away: what every command needs still works, a command that
// needs a module names it and fails cleanly; laid out as installed, it finds them again.
void TstInventoryCli::modulesLoadedOnDemand()
{
    if (TestStore::onServer())
        QSKIP("the tool's own files, whichever store it works on");
    TestStore place;
    QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
    QTemporaryDir install;
    const QDir root(install.path());
    QVERIFY(root.mkpath(INSTALLED_PROGRAMS) && root.mkpath(INSTALLED_MODULES));
    const QString tool = root.filePath(INSTALLED_PROGRAMS "/" + QFileInfo(INVENTORY_CLI).fileName());
    QVERIFY(QFile::copy(INVENTORY_CLI, tool));
    const auto run = [&](const QStringList &arguments) {
        QProcess p;
        p.start(tool, arguments);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
            return CliRun{};
        return CliRun{p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
    };
    const QString pdf = root.filePath("stock.pdf");
    const QStringList report = place.commandLine({"report", "stock"}, {"--pdf", pdf});
    const QString workbook = root.filePath("stock.xlsx");
    const QStringList exported = place.commandLine({"export", "stock"}, {workbook});
    const QStringList onServer{"check", "--server", "host=/nonexistent-folder port=1"};

    QCOMPARE(run(place.commandLine({"post", "receipts"})).exitCode, 0);
    const CliRun noReports = run(report);
    QCOMPARE(noReports.exitCode, 1);
    QVERIFY2(noReports.err.startsWith("Cannot load the report engine: inventory-reports is in none of the folders"),
             qPrintable(noReports.err));
    QVERIFY(!QFile::exists(pdf));
    const CliRun noServer = run(onServer);
    QCOMPARE(noServer.exitCode, 1);
    QVERIFY2(noServer.err.startsWith("Cannot load the server engine: "), qPrintable(noServer.err));
#ifdef WORKBOOK_MODULE
    const CliRun noWorkbooks = run(exported);
    QCOMPARE(noWorkbooks.exitCode, 1);
    QVERIFY2(noWorkbooks.err.startsWith("Cannot load the workbook engine: "), qPrintable(noWorkbooks.err));
#endif
    // The help of create stands without the server's list of rights, saying why it is missing.
    const CliRun help = run({"help", "create"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.contains("Cannot load the server engine: "), help.out.constData());

    const QDir modules(root.filePath(INSTALLED_MODULES));
    const QString reportModule = modules.filePath(QFileInfo(REPORT_MODULE).fileName());
    // A stray file of the module's name is refused unrun.
    QFile stray(reportModule);
    QVERIFY(stray.open(QIODevice::WriteOnly) && stray.write("not a module") > 0);
    stray.close();
    const CliRun strayRun = run(report);
    QCOMPARE(strayRun.exitCode, 1);
    QVERIFY2(strayRun.err.contains("is not a module of this program's version"), qPrintable(strayRun.err));

    QVERIFY(QFile::remove(reportModule) && QFile::copy(REPORT_MODULE, reportModule));
    QVERIFY(QFile::copy(SERVER_MODULE, modules.filePath(QFileInfo(SERVER_MODULE).fileName())));
#ifdef WORKBOOK_MODULE
    QVERIFY(QFile::copy(WORKBOOK_MODULE, modules.filePath(QFileInfo(WORKBOOK_MODULE).fileName())));
    QCOMPARE(run(exported).exitCode, 0);
    QVERIFY(QFileInfo(workbook).size() > 1000);
#endif
    const CliRun reported = run(report);
    QCOMPARE(reported.exitCode, 0);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    const CliRun unreached = run(onServer);
    QCOMPARE(unreached.exitCode, 1);
    QVERIFY2(unreached.err.startsWith("Cannot connect to the database server:"), qPrintable(unreached.err));
}

QTEST_GUILESS_MAIN(TstInventoryCli)
#include "tst_inventorycli.moc"
