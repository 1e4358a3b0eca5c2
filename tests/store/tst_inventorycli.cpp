// inventory-cli as a shell user meets it: create, check, generate on small folders made here,
// with exit codes and the failure texts on stderr.
#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

// Runs the inventory-cli executable as a child process and judges it by its exit code, its stderr
// text and the files it leaves behind. cli() starts the tool and collects its output; scalar()
// then opens a single table file with SQLite directly, so results are checked against the stored
// rows and not against what the tool says. The codes expected are 0 for success, 1 for an
// operation refused or failed, and 2 for a mistake in the command line. The tests share no state:
// folders are temporary and belong to the test that makes them.
class TstInventoryCli : public QObject {
    Q_OBJECT

private slots:
    void createThenCheck();
    void createRefusesExistingTables();
    void checkNamesEveryFailingTable();
    void generateIsConsistentAndRepeatable();
    void postWritesListingAndClearsDown();
    void reportsRefuseBadDatesAndWritePdf();
    void usageMistakes_data();
    void usageMistakes();
};

namespace {

// The -1 stands for a run that gave no usable exit code, so it can match none of the codes the
// tests expect.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Blocks until the tool ends. If it can't be started or runs longer than 60 seconds, the default
// Run comes back: exit code -1 and empty texts.
Run cli(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(INVENTORY_CLI), arguments);
    if (!p.waitForFinished(60000))
        return {};
    // QProcess gives a meaningful exitCode() only after a normal exit, so a crash is turned into
    // -1 here.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// One number from one table file.
double scalar(const QString &directory, const QString &table, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Stays -1 when the file can't be opened, the SQL doesn't compile or no row comes back. A sum
    // over no rows is NULL, which SQLite reads as 0.
    double value = -1;
    // Read-only, so that looking at a missing table fails instead of creating an empty file.
    if (sqlite3_open_v2(QFile::encodeName(QDir(directory).filePath(TableFiles::fileName(table))).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_double(stmt, 0);
        // The statement has to be finalized before the close, which otherwise refuses with
        // SQLITE_BUSY. Finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
    }
    // Stands outside the if because SQLite usually hands out a handle even when opening fails, and
    // that handle must be closed too.
    sqlite3_close(db);
    return value;
}

// sqlite3_open creates the file when it is missing, which lets a test build a table file of its
// own from nothing.
void exec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

// Both runs must keep stderr empty as well as exit with 0. After that the demo rows are compared
// across the table files.
void TstInventoryCli::createThenCheck()
{
    QTemporaryDir dir;
    const QString tables = dir.filePath("new/tables"); // made when missing
    const Run created = cli({"create", tables, "--demo"});
    QCOMPARE(created.exitCode, 0);
    QVERIFY(created.err.isEmpty());
    const Run checked = cli({"check", tables});
    QCOMPARE(checked.exitCode, 0);
    QVERIFY2(checked.err.isEmpty(), qPrintable(checked.err));

    // The demo stock agrees with its history, and its entry rows carry their line totals.
    QCOMPARE(scalar(tables, "tbpersediaan", "SELECT count(*) FROM tbpersediaan WHERE \"Stock Akhir\" <> "
                                            "\"Banyak Barang Masuk\" - \"Banyak Barang Keluar\""),
             0.0);
    const double received = scalar(tables, "tbpersediaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpersediaan");
    // Rules out a hollow match on the next line: two empty tables would both give 0, and two
    // failed reads would both give -1.
    QVERIFY(received > 0);
    // scalar() opens one table file at a time, so the totals of stock and history are read
    // separately and compared here instead of in one query.
    QCOMPARE(scalar(tables, "tbpenerimaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpenerimaan"), received);
    QCOMPARE(scalar(tables, "tbpengeluaran", "SELECT sum(\"Banyak Barang Keluar\") FROM tbpengeluaran"),
             scalar(tables, "tbpersediaan", "SELECT sum(\"Banyak Barang Keluar\") FROM tbpersediaan"));
    // There must be entry rows at all, or the following count of wrong totals would be 0 without
    // proving anything.
    QVERIFY(scalar(tables, "tbpenerimaan_", "SELECT count(*) FROM tbpenerimaan_") > 0);
    QCOMPARE(scalar(tables, "tbpenerimaan_",
                    "SELECT count(*) FROM tbpenerimaan_ WHERE \"Total Harga\" <> \"Harga\" * \"Banyak Barang Masuk\""),
             0.0);
}

// The count of stock rows is taken before and after the refused run, to show that the refusal came
// before that table was touched.
void TstInventoryCli::createRefusesExistingTables()
{
    QTemporaryDir dir;
    QCOMPARE(cli({"create", dir.path(), "--demo"}).exitCode, 0);
    const double rows = scalar(dir.path(), "tbpersediaan", "SELECT count(*) FROM tbpersediaan");
    const Run again = cli({"create", dir.path()});
    QCOMPARE(again.exitCode, 1);
    // The whole of stderr is compared, so the text must name this one file in the platform's path
    // style and end in a single newline.
    QCOMPARE(again.err, QStringLiteral("Table file already exists: %1.\n")
                            .arg(QDir::toNativeSeparators(dir.filePath("tbpersediaan.db"))));
    QCOMPARE(scalar(dir.path(), "tbpersediaan", "SELECT count(*) FROM tbpersediaan"), rows);
}

// Damages two tables in different ways, one missing and one with a wrong field type. A check that
// stopped at the first failure would report just one of them.
void TstInventoryCli::checkNamesEveryFailingTable()
{
    QTemporaryDir dir;
    QCOMPARE(cli({"create", dir.path()}).exitCode, 0);
    QVERIFY(QFile::remove(dir.filePath("tbpengeluaran.db")));
    // "Harga" holding text instead of numbers.
    const QString receipts = dir.filePath("tbpenerimaan_.db");
    // The good file has to go first: CREATE TABLE on a file that already holds the table fails,
    // and exec() passes no error on.
    QVERIFY(QFile::remove(receipts));
    exec(receipts, "CREATE TABLE tbpenerimaan_ (\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), "
                   "\"No.Faktur\" VARCHAR(10), \"Nama Suplier\" VARCHAR(20), \"Tgl.Penerimaan\" DATE, "
                   "\"Banyak Barang Masuk\" DOUBLE, \"Harga\" VARCHAR(10), \"Total Harga\" DOUBLE, Diposting INTEGER)");

    const Run checked = cli({"check", dir.path()});
    QCOMPARE(checked.exitCode, 1);
    // The newline at the end of the output would otherwise add an empty last piece and make the
    // count 3.
    const QStringList lines = checked.err.split(u'\n', Qt::SkipEmptyParts);
    // QCOMPARE leaves the function on failure, so this line also guards the two index accesses
    // below.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("tbpengeluaran"), qPrintable(lines[0]));
    QCOMPARE(lines[1], "TPenerimaan_: Type mismatch for field 'Harga', expecting: Float actual: String.");
    // Checking never creates the missing file.
    QVERIFY(!QFile::exists(dir.filePath("tbpengeluaran.db")));
}

// Generates three folders with the same counts: two share seed 7 and must match, the third has
// seed 8 and must differ. The first folder is also checked for the asked row counts and for totals
// that agree between stock and history.
void TstInventoryCli::generateIsConsistentAndRepeatable()
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first"), second = dir.filePath("second"), other = dir.filePath("other");
    const QStringList counts = {"--items", "50", "--receipts", "400", "--issues", "300"};
    QCOMPARE(cli(QStringList{"generate", first} + counts + QStringList{"--seed", "7"}).exitCode, 0);
    QCOMPARE(cli(QStringList{"generate", second} + counts + QStringList{"--seed", "7"}).exitCode, 0);
    QCOMPARE(cli(QStringList{"generate", other} + counts + QStringList{"--seed", "8"}).exitCode, 0);
    QCOMPARE(cli({"check", first}).exitCode, 0);

    QCOMPARE(scalar(first, "tbpersediaan", "SELECT count(*) FROM tbpersediaan"), 50.0);
    QCOMPARE(scalar(first, "tbpenerimaan", "SELECT count(*) FROM tbpenerimaan"), 400.0);
    QCOMPARE(scalar(first, "tbpengeluaran", "SELECT count(*) FROM tbpengeluaran"), 300.0);
    QCOMPARE(scalar(first, "tbpersediaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpersediaan"),
             scalar(first, "tbpenerimaan", "SELECT sum(\"Banyak Barang Masuk\") FROM tbpenerimaan"));
    QCOMPARE(scalar(first, "tbpersediaan", "SELECT sum(\"Banyak Barang Keluar\") FROM tbpersediaan"),
             scalar(first, "tbpengeluaran", "SELECT sum(\"Banyak Barang Keluar\") FROM tbpengeluaran"));
    QCOMPARE(scalar(first, "tbpersediaan", "SELECT count(*) FROM tbpersediaan WHERE \"Stock Akhir\" <> "
                                           "\"Banyak Barang Masuk\" - \"Banyak Barang Keluar\""),
             0.0);
    QCOMPARE(scalar(first, "tbpenerimaan", "SELECT count(*) FROM tbpenerimaan WHERE \"Total Harga\" <> "
                                           "\"Harga\" * \"Banyak Barang Masuk\""),
             0.0);

    // Weighting the quantity by rowid makes the sum depend on row order. Quantities 2 and 3 with
    // prices 10 and 20 give (2*1+10) + (3*2+20) = 38; with the quantities swapped the result is
    // 37.
    const QString fingerprint = "SELECT sum(\"Banyak Barang Masuk\" * rowid + \"Harga\") FROM tbpenerimaan";
    QCOMPARE(scalar(second, "tbpenerimaan", fingerprint), scalar(first, "tbpenerimaan", fingerprint));
    QVERIFY(scalar(other, "tbpenerimaan", fingerprint) != scalar(first, "tbpenerimaan", fingerprint));

    // A folder that holds rows already is left as it is.
    const Run again = cli(QStringList{"generate", first} + counts);
    QCOMPARE(again.exitCode, 1);
    // Appending would have made this 800.
    QCOMPARE(scalar(first, "tbpenerimaan", "SELECT count(*) FROM tbpenerimaan"), 400.0);
}

// Posting moves the receipt entries into the history, so the entry table ends empty and the
// history grows by exactly the number of entries counted beforehand.
void TstInventoryCli::postWritesListingAndClearsDown()
{
    QTemporaryDir dir;
    QCOMPARE(cli({"create", dir.path(), "--demo"}).exitCode, 0);
    const double entries = scalar(dir.path(), "tbpenerimaan_", "SELECT count(*) FROM tbpenerimaan_");
    const double history = scalar(dir.path(), "tbpenerimaan", "SELECT count(*) FROM tbpenerimaan");
    // With no entries to begin with, the counts after posting would hold even if nothing had been
    // moved.
    QVERIFY(entries > 0);
    const QString listing = dir.filePath("listing.pdf");

    const Run posted = cli({"post", "receipts", dir.path(), "--listing", listing});
    QCOMPARE(posted.exitCode, 0);
    QFile pdf(listing);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // PDF files start with these five bytes, so this tells a real listing from an empty or plain
    // text file.
    QVERIFY(pdf.read(5) == "%PDF-");
    QCOMPARE(scalar(dir.path(), "tbpenerimaan_", "SELECT count(*) FROM tbpenerimaan_"), 0.0);
    QCOMPARE(scalar(dir.path(), "tbpenerimaan", "SELECT count(*) FROM tbpenerimaan"), history + entries);
    // Nothing is left to post: a second run changes nothing.
    QCOMPARE(cli({"post", "receipts", dir.path()}).exitCode, 0);
    QCOMPARE(scalar(dir.path(), "tbpenerimaan", "SELECT count(*) FROM tbpenerimaan"), history + entries);
}

// Covers three outcomes in one demo folder: a date that can't be read, a PDF path that can't be
// written, and two reports that succeed.
void TstInventoryCli::reportsRefuseBadDatesAndWritePdf()
{
    // The dates below are day first: the tool reads them in the user's locale.
    qputenv("LC_ALL", "id_ID.UTF-8");
    // The child processes inherit this variable. The guard also runs when a failing check returns
    // early, so the setting doesn't leak into later tests.
    auto restore = qScopeGuard([] { qunsetenv("LC_ALL"); });
    QTemporaryDir dir;
    QCOMPARE(cli({"create", dir.path(), "--demo"}).exitCode, 0);
    // The first date carries a stray quote and the second is no date either; the message expected
    // below is the one for --from.
    const Run bad = cli({"report", "issues", dir.path(), "--from", "1/1/2026'", "--until", "x", "--pdf", dir.filePath("i.pdf")});
    QCOMPARE(bad.exitCode, 1);
    // The message puts quotes around the text as typed, hence the two quotes in a row. It may be
    // all of stderr or its last line after other output.
    QVERIFY2(bad.err.trimmed().endsWith(QStringLiteral("\n'1/1/2026'' is not a valid date."))
                 || bad.err.trimmed() == QStringLiteral("'1/1/2026'' is not a valid date."),
             qPrintable(bad.err));
    QVERIFY(!QFile::exists(dir.filePath("i.pdf")));
    // A failure of the report engine is worded like the store's.
    const QString unwritable = dir.filePath("no such folder/s.pdf");
    const Run unwritten = cli({"report", "stock", dir.path(), "--pdf", unwritable});
    QCOMPARE(unwritten.exitCode, 1);
    QVERIFY2(unwritten.err.trimmed().endsWith(QStringLiteral("Cannot write to the PDF file '%1'").arg(unwritable)),
             qPrintable(unwritten.err));

    // The stock report takes no dates while the receipts report needs both. 31/12/2026 can be read
    // day first only, so it also shows that the locale took effect.
    for (const QStringList &arguments : {QStringList{"report", "stock", dir.path()},
                                         QStringList{"report", "receipts", dir.path(), "--from", "1/1/2026", "--until", "31/12/2026"}}) {
        // Element 1 is the report's name, which gives stock.pdf and receipts.pdf and keeps the two
        // runs apart.
        const QString pdf = dir.filePath(arguments.at(1) + ".pdf");
        const Run run = cli(arguments + QStringList{"--pdf", pdf});
        QCOMPARE(run.exitCode, 0);
        // QFileInfo reports size 0 for a missing file, so this covers existence as well as
        // content.
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }
}

void TstInventoryCli::usageMistakes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown subcommand") << QStringList{"bogus"};
    QTest::newRow("create without folder") << QStringList{"create"};
    QTest::newRow("check with two folders") << QStringList{"check", "a", "b"};
    // One letter more than the real --demo: an option that is nearly right must be refused, not
    // ignored.
    QTest::newRow("unknown option") << QStringList{"create", "a", "--demos"};
    QTest::newRow("generate without counts") << QStringList{"generate", "a"};
    QTest::newRow("generate with a count that is no number")
        << QStringList{"generate", "a", "--items", "x", "--receipts", "1", "--issues", "1"};
    // The numbers themselves are readable here; the combination is refused because a receipt needs
    // an item to refer to.
    QTest::newRow("history without items")
        << QStringList{"generate", "a", "--items", "0", "--receipts", "1", "--issues", "0"};
    QTest::newRow("post what") << QStringList{"post", "stock", "a"};
    QTest::newRow("report without pdf") << QStringList{"report", "stock", "a"};
    QTest::newRow("report without dates") << QStringList{"report", "receipts", "a", "--pdf", "x.pdf"};
}

// Starts the process itself instead of through cli(), which has no way to set a working directory.
void TstInventoryCli::usageMistakes()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    // Relative folders land in the temporary directory, which must stay empty.
    QProcess p;
    // Without this, a run that wrongly accepted "create a" would leave its folder wherever the
    // tests were started.
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(INVENTORY_CLI), arguments);
    QVERIFY(p.waitForFinished(60000));
    // 2 keeps mistakes in the command line apart from the 1 of an operation that was understood
    // but failed.
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(!p.readAllStandardError().isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TstInventoryCli)
#include "tst_inventorycli.moc"
