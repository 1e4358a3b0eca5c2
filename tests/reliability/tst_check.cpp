// inventory-cli check on stores that open but that a Save or a report would fail on: each
// finding named on its own line, the exit status non-zero; a sound store passes, and a check
// writes nothing. On files and on the server; a value of the wrong kind in a column is something
// only a file can hold, a journal beside a file and a Unix user's rights are the files', a role's
// rights the server's.
#include "CliRun.h"
#include "StoreSchema.h"
#include "TableColumns.h"
#include "TableFiles.h"
#include "TestStore.h"

#include <QRegularExpression>
#include <QtTest>
#include <sys/stat.h>

namespace {

// What the five tables hold, read from outside; on files also each file's bytes, so that a check
// is seen to write nothing at all.
QStringList everything(const TestStore &place)
{
    QStringList held;
    for (const QString &table : StoreSchema::tableNames()) {
        held << place.rows(table);
        if (!TestStore::onServer()) {
            QFile file(QDir(place.path()).filePath(TableFiles::fileName(table)));
            held << (file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex())
                                                    : QStringLiteral("unreadable"));
        }
    }
    return held;
}

// The failure a command printed last, without the period the failure box adds.
QString lastFailure(const CliRun &run)
{
    QString line = run.err.trimmed().section(u'\n', -1);
    if (line.endsWith(u'.'))
        line.chop(1);
    return line;
}

// A server role for the test, its name holding capitals, a space and a double quote, as any
// name an administrator may give; dropped again at the end.
class TestRole {
public:
    explicit TestRole(const TestStore &place)
        : m_place(place), m_name(QStringLiteral("Kasir \"%1\"").arg(place.schema()))
    {
        m_place.sql({}, QStringLiteral("CREATE ROLE %1 LOGIN").arg(quoted()));
    }
    ~TestRole() { m_place.sql({}, QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(quoted())); }
    TestRole(const TestRole &) = delete;
    TestRole &operator=(const TestRole &) = delete;

    const QString &name() const { return m_name; }
    QString quoted() const { return TableColumns::quoted(m_name); }
    // An inventory-cli command line on the test's tables, logged in as this role.
    QStringList commandLine(const QStringList &before) const
    {
        QString value = m_name;
        value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        return before
               + QStringList{QStringLiteral("--server"),
                             m_place.location().conninfo + QStringLiteral(" user='%1'").arg(value)};
    }

private:
    const TestStore &m_place;
    QString m_name;
};

} // namespace

class TestCheck : public QObject {
    Q_OBJECT

private slots:
    void checkNamesWhatSaveWouldFailOn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");       // run on the demo tables
        QTest::addColumn<QString>("serverSql"); // the same on the server where it differs; "-": none can
        QTest::addColumn<QString>("finding");   // empty: the store passes; on the server, each
                                                // "tb….db" names the table in the test's schema

        const QString onlyFiles = "-";
        QTest::newRow("demo tables") << "tbpersediaan" << "SELECT 1" << "" << "";
        QTest::newRow("text in a double")
            << "tbpersediaan"
            << "UPDATE tbpersediaan SET \"Stock Akhir\" = '12,5' WHERE \"Kode Barang\" = 'K002'" << onlyFiles
            << "TPersedian: tbpersediaan.db, row 'K002': field 'Stock Akhir' holds '12,5', which is not a Float value.";
        QTest::newRow("date that is no date")
            << "tbpengeluaran"
            << "UPDATE tbpengeluaran SET \"Tgl Barang Keluar\" = '2026-13-45' WHERE rowid = 1" << onlyFiles
            << "TPengeluaran: tbpengeluaran.db, row 1 (Kode Barang 'B001'): field 'Tgl Barang Keluar' holds "
               "'2026-13-45', which is not a Date value.";
        QTest::newRow("stock on hand off")
            << "tbpersediaan"
            << "UPDATE tbpersediaan SET \"Stock Akhir\" = 1 WHERE \"Kode Barang\" = 'K003'"
            << ""
            << "tbpersediaan.db, row 'K003': \"Stock Akhir\" 1 is not \"Banyak Barang Masuk\" 180 minus \"Banyak "
               "Barang Keluar\" 60.";
        // Whoever writes a cell must not drive the terminal that shows it, nor flood it.
        QTest::newRow("date of 100,000 characters with control characters")
            << "tbpengeluaran"
            << "UPDATE tbpengeluaran SET \"Tgl Barang Keluar\" = char(27) || '[31m' || hex(zeroblob(50000)) || char(7) "
               "WHERE rowid = 1"
            << onlyFiles
            << "field 'Tgl Barang Keluar' holds '\\x1b[31m00000000000000000000000000000000000\u2026', which is not a "
               "Date value.";
        QTest::newRow("item code with control characters")
            << "tbpersediaan"
            << "UPDATE tbpersediaan SET \"Kode Barang\" = char(27) || '[2J' || char(7), \"Stock Akhir\" = 1 WHERE "
               "\"Kode Barang\" = 'K003'"
            << "UPDATE tbpersediaan SET \"Kode Barang\" = chr(27) || '[2J' || chr(7), \"Stock Akhir\" = 1 WHERE \"Kode "
               "Barang\" = 'K003'"
            << "tbpersediaan.db, row '\\x1b[2J\\x07': \"Stock Akhir\" 1 is not \"Banyak Barang Masuk\" 180 minus "
               "\"Banyak Barang Keluar\" 60.";
        QTest::newRow("stock and history disagree")
            << "tbpenerimaan" << "DELETE FROM tbpenerimaan WHERE \"No.Faktur\" = 'F-0101'" << ""
            << "the stock's \"Banyak Barang Masuk\" total 1865 is not the receipt history's total 1665.";
        QTest::newRow("stock without key, codes twice")
            << "tbpersediaan"
            << "DROP TABLE tbpersediaan; CREATE TABLE tbpersediaan (\"Kode Barang\" VARCHAR(5), \"Nama Barang\" "
               "VARCHAR(20), "
               "\"Banyak Barang Masuk\" DOUBLE, \"Banyak Barang Keluar\" DOUBLE, \"Stock Akhir\" DOUBLE); "
               "INSERT INTO tbpersediaan VALUES ('A1', 'a', 1, 0, 1), ('A1', 'b', 2, 0, 2)"
            << "DROP TABLE tbpersediaan; CREATE TABLE tbpersediaan (\"Kode Barang\" varchar(5), \"Nama Barang\" "
               "varchar(20), "
               "\"Banyak Barang Masuk\" double precision, \"Banyak Barang Keluar\" double precision, \"Stock Akhir\" "
               "double precision, "
               "rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE); "
               "INSERT INTO tbpersediaan VALUES ('A1', 'a', 1, 0, 1), ('A1', 'b', 2, 0, 2)"
            << "tbpersediaan.db has no unique index on \"Kode Barang\"; a Save fails with \"TPersedian: No index "
               "currently active\"\n"
               "tbpersediaan.db: item code 'A1' is on more than one row.";
        QTest::newRow("history with an extra NOT NULL column")
            << "tbpengeluaran"
            << "DROP TABLE tbpengeluaran; CREATE TABLE tbpengeluaran (\"Kode Barang\" VARCHAR(5), \"Nama Barang\" "
               "VARCHAR(20), "
               "\"Tgl Barang Keluar\" DATE, \"Banyak Barang Keluar\" DOUBLE, \"Gudang\" VARCHAR(5) NOT NULL)"
            << "DROP TABLE tbpengeluaran; CREATE TABLE tbpengeluaran (\"Kode Barang\" varchar(5), \"Nama Barang\" "
               "varchar(20), "
               "\"Tgl Barang Keluar\" date, \"Banyak Barang Keluar\" double precision, \"Gudang\" varchar(5) NOT NULL, "
               "rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE)"
            << "tbpengeluaran.db: column \"Gudang\" is NOT NULL without a default; every row a Save writes leaves it "
               "empty and is refused.";
    }
    void checkNamesWhatSaveWouldFailOn()
    {
        QFETCH(QString, table);
        QFETCH(QString, sql);
        QFETCH(QString, serverSql);
        QFETCH(QString, finding);
        if (TestStore::onServer() && serverSql == u"-")
            QSKIP("a server column holds values of its own kind only");
        TestStore place;
        if (TestStore::onServer())
            finding.replace(QRegularExpression("(tb\\w+)\\.db"), place.schema() + ".\\1");
        QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
        place.sql(table, sql, serverSql);
        const QStringList before = everything(place);
        const CliRun check = cli(place.commandLine({"check"}));
        QCOMPARE(everything(place), before); // the pending rows were tried, and nothing stayed
        const QString err = check.err.trimmed();
        QCOMPARE(check.exitCode, finding.isEmpty() ? 0 : 1);
        if (finding.isEmpty())
            QCOMPARE(err, QString());
        else
            QVERIFY2(err.contains(finding), qPrintable(err));
    }

    // Every pending entry row is tried as a Save would post it, and each row a Save would fail
    // on is named with the Save's own message; the rows that would pass are not named, and
    // nothing is written.
    void checkTriesEveryPendingRow_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("serverSql");
        QTest::addColumn<QString>("pending"); // a row added to the entry table, on both stores
        QTest::addColumn<QString>("entries"); // receipts or issues, as post takes them
        QTest::addColumn<QString>("failing"); // the row a Save fails on ("tb….db" as in the test above)
        QTest::addColumn<QString>("passing"); // a pending row that would post

        QTest::newRow("trigger refuses one receipt")
            << "tbpenerimaan"
            << "CREATE TRIGGER tutup BEFORE INSERT ON tbpenerimaan WHEN NEW.\"Kode Barang\" = 'K002' "
               "BEGIN SELECT RAISE(ABORT, 'Gudang K002 tutup'); END"
            << "CREATE FUNCTION tutup() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.\"Kode Barang\" = 'K002' "
               "THEN "
               "RAISE EXCEPTION 'Gudang K002 tutup'; END IF; RETURN NEW; END$$; "
               "CREATE TRIGGER tutup BEFORE INSERT ON tbpenerimaan FOR EACH ROW EXECUTE FUNCTION tutup()"
            << ""
            << "receipts"
            << "tbpenerimaan_.db, row 1 (Kode Barang 'K002')"
            << "tbpenerimaan_.db, row 2 (Kode Barang 'B003')";
        const QString overdrawn =
            "INSERT INTO tbpengeluaran_ (\"Kode Barang\", \"Nama Barang\", \"Tgl Barang Keluar\", "
            "\"Banyak Barang Keluar\") VALUES ('K007', 'Kain Sutra Alam', '2026-03-19', 100)";
        QTest::newRow("CHECK refuses an issue beyond the stock")
            << "tbpersediaan"
            << "ALTER TABLE tbpersediaan RENAME TO lama; CREATE TABLE tbpersediaan (\"Kode Barang\" VARCHAR(5) PRIMARY "
               "KEY, "
               "\"Nama Barang\" VARCHAR(20), \"Banyak Barang Masuk\" DOUBLE, \"Banyak Barang Keluar\" DOUBLE, "
               "\"Stock Akhir\" DOUBLE CONSTRAINT cukup CHECK (\"Stock Akhir\" >= 0)); "
               "INSERT INTO tbpersediaan SELECT * FROM lama; DROP TABLE lama"
            << "ALTER TABLE tbpersediaan ADD CONSTRAINT cukup CHECK (\"Stock Akhir\" >= 0)" << overdrawn << "issues"
            << "tbpengeluaran_.db, row 3 (Kode Barang 'K007')"
            << "tbpengeluaran_.db, row 2 (Kode Barang 'B002')";
    }
    void checkTriesEveryPendingRow()
    {
        QFETCH(QString, table);
        QFETCH(QString, sql);
        QFETCH(QString, serverSql);
        QFETCH(QString, pending);
        QFETCH(QString, entries);
        QFETCH(QString, failing);
        QFETCH(QString, passing);
        TestStore place;
        for (QString *name : {&failing, &passing})
            if (TestStore::onServer())
                name->replace(QRegularExpression("(tb\\w+)\\.db"), place.schema() + ".\\1");
        QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
        place.sql(table, sql, serverSql);
        if (!pending.isEmpty())
            place.sql(entries == u"receipts" ? "tbpenerimaan_" : "tbpengeluaran_", pending);
        const QStringList before = everything(place);
        const CliRun check = cli(place.commandLine({"check"}));
        QCOMPARE(everything(place), before);
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(!check.err.contains(passing), qPrintable(check.err));

        const CliRun post = cli(place.commandLine({"post", entries}));
        QCOMPARE(post.exitCode, 1);
        const QString named =
            QStringLiteral("%1: a Save fails on this row with \"%2\"").arg(failing, lastFailure(post));
        QVERIFY2(check.err.contains(named), qPrintable(check.err + "\nwanted: " + named));
    }

    // A journal that cannot be made beside a table file fails a Save's first write with a
    // message naming no file; check names the file and what to mend, and makes nothing.
    void checkNamesAJournalThatCannotBeMade()
    {
        if (TestStore::onServer())
            QSKIP("a server keeps no journal beside a file");
        SKIP_WITHOUT_LINKS();
        TestStore place;
        QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
        const QString target = QDir(place.path()).filePath("elsewhere");
        QVERIFY(QFile::link(target, QDir(place.path()).filePath("tbpersediaan.db-journal")));
        const QStringList before = everything(place);
        const CliRun check = cli(place.commandLine({"check"}));
        QCOMPARE(everything(place), before);
        QCOMPARE(check.exitCode, 1);
        const CliRun post = cli(place.commandLine({"post", "receipts"}));
        QCOMPARE(post.exitCode, 1);
        QVERIFY2(
            check.err.contains(
                QStringLiteral("a Save's first write to tbpersediaan.db fails with \"%1\"").arg(lastFailure(post))),
            qPrintable(check.err));
        QVERIFY(!QFileInfo::exists(target));
    }

    // Tables made by root in a folder others may only read: another user's check names each
    // table as read-only, where it had said "All five tables open." alone.
    void checkNamesTablesThisUserCannotWrite_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("why");
        QTest::newRow("files 0644") << 0777 << 0644 << "the file does not let this user write it";
        QTest::newRow("folder 0755")
            << 0755 << 0666 << "the folder does not let this user make the journal tbpersediaan.db-journal there";
    }
    void checkNamesTablesThisUserCannotWrite()
    {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(QString, why);
        if (TestStore::onServer())
            QSKIP("a server's rights are its roles' (checkNamesMissingGrants)");
        if (!canRunAs("nobody"))
            QSKIP("needs root, runuser and a user 'nobody' who can run the tool");
        TestStore place;
        QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
        QCOMPARE(cli(place.commandLine({"check"})).exitCode, 0); // makes the side files, as root
        QVERIFY(::chmod(QFile::encodeName(place.path()).constData(), mode_t(folderMode)) == 0);
        for (const QString &table : StoreSchema::tableNames()) {
            const QString dir = place.path();
            for (const QString &name : {TableFiles::fileName(table), table + ".lck"})
                QVERIFY(::chmod(QFile::encodeName(QDir(dir).filePath(name)).constData(), mode_t(fileMode)) == 0);
        }
        const QStringList before = everything(place);
        const CliRun check = cliAs("nobody", place.commandLine({"check"}));
        QCOMPARE(everything(place), before);
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.err.contains(QStringLiteral("tbpersediaan.db can only be read by this user (%1)").arg(why)),
                 qPrintable(check.err));
        QCOMPARE(cliAs("nobody", place.commandLine({"post", "receipts"})).exitCode, 1);
    }

    // On a server, a role that lacks a right a clerk needs is named before a Save meets it, and
    // `inventory-cli grant` gives exactly what posting needs: the role then checks clean and posts.
    void checkNamesMissingGrants_data()
    {
        QTest::addColumn<QString>("rights"); // run by the owner, ROLE standing for the role
        QTest::addColumn<QStringList>("lacks");
        const QString five = "tbpersediaan, tbpenerimaan, tbpengeluaran, tbpenerimaan_, tbpengeluaran_";
        QTest::newRow("SELECT only")
            << "GRANT USAGE ON SCHEMA SCHEMA TO ROLE; GRANT SELECT ON " + five + " TO ROLE"
            << QStringList{"SCHEMA.tbpersediaan: role ROLE lacks INSERT, UPDATE, DELETE on it",
                           "SCHEMA.tbpenerimaan_: role ROLE lacks INSERT, UPDATE, DELETE on it",
                           "SCHEMA.inventory_row_counts: role ROLE lacks SELECT, INSERT, DELETE on it"};
        QTest::newRow("the four rights on the five tables")
            << "GRANT USAGE ON SCHEMA SCHEMA TO ROLE; GRANT SELECT, INSERT, UPDATE, DELETE ON " + five + " TO ROLE"
            << QStringList{
                   "SCHEMA.inventory_row_counts: role ROLE lacks SELECT, INSERT, DELETE on it; a Save or an edit that "
                   "needs it fails with \"permission denied for table inventory_row_counts\"",
                   "SCHEMA.inventory_count_folds: role ROLE lacks USAGE on it"};
        QTest::newRow("granted, then UPDATE taken from the stock")
            << "GRANT; REVOKE UPDATE ON tbpersediaan FROM ROLE"
            << QStringList{
                   "SCHEMA.tbpersediaan: role ROLE lacks UPDATE on it; a Save or an edit that needs it fails with "
                   "\"permission denied for table tbpersediaan\""};
        QTest::newRow("granted") << "GRANT" << QStringList{};
    }
    void checkNamesMissingGrants()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, lacks);
        if (!TestStore::onServer())
            QSKIP("a folder's rights are its files' (checkNamesTablesThisUserCannotWrite)");
        TestStore place;
        QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
        TestRole role(place);
        for (QString statement : rights.split("; ")) {
            if (statement == u"GRANT") {
                const CliRun granted = cli(place.commandLine({"grant", role.name()}));
                QVERIFY2(granted.exitCode == 0, qPrintable(granted.err));
                continue;
            }
            place.sql({}, statement.replace("SCHEMA TO", TableColumns::quoted(place.schema()) + " TO")
                              .replace("ROLE", role.quoted()));
        }
        const QStringList before = everything(place);
        const CliRun check = cli(role.commandLine({"check"}));
        QCOMPARE(everything(place), before);
        for (QString lack : lacks) {
            lack.replace("SCHEMA.", place.schema() + ".").replace("ROLE", role.quoted());
            QVERIFY2(check.err.contains(lack), qPrintable(check.err + "\nwanted: " + lack));
        }
        const CliRun post = cli(role.commandLine({"post", "receipts"}));
        QCOMPARE(check.exitCode, lacks.isEmpty() ? 0 : 1);
        QVERIFY2(post.exitCode == check.exitCode, qPrintable(post.err));
    }

    // The role's name reaches the server only as a quoted identifier: a name that is SQL does
    // nothing but fail as the name of no role.
    void grantQuotesTheRoleName()
    {
        if (!TestStore::onServer())
            QSKIP("roles are a server's");
        TestStore place;
        QCOMPARE(cli(place.commandLine({"create"}, {"--demo"})).exitCode, 0);
        const QStringList before = everything(place);
        const CliRun granted = cli(place.commandLine({"grant", "x\" TO PUBLIC; DROP TABLE tbpersediaan; --"}));
        QCOMPARE(granted.exitCode, 1);
        QVERIFY2(granted.err.contains("TO PUBLIC; DROP TABLE tbpersediaan; --\" does not exist"),
                 qPrintable(granted.err));
        QCOMPARE(everything(place), before);
    }
};

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
