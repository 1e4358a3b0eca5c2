// Opening the tables, on files and on the server alike: what is refused and with which message,
// that a refused table is left as it was, read-only tables, the posting mark, and the order of
// the five tables. A damaged file, file permissions and the lock side files are the files' own.
#include "InventoryStore.h"
#include "StoreError.h"
#include "StoreFixture.h"

#include <QTest>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace StoreFixture;

namespace {

// A table made anew in the test's place by its column list, as written for a file; on the
// server with its types in the server's words and the row key every server table has.
void recreate(const TestStore &place, const QString &table, const QString &columns)
{
    if (!TestStore::onServer()) {
        QFile::remove(path(place.path(), table));
        place.sql(table, QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
        return;
    }
    QString serverColumns = columns;
    serverColumns.replace(QLatin1String("DOUBLE"), QLatin1String("double precision"))
        .replace(QLatin1String("BLOB"), QLatin1String("bytea"));
    place.sql(table, {},
              QStringLiteral("DROP TABLE %1; CREATE TABLE %1 (%2, rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE)")
                  .arg(table, serverColumns));
}

} // namespace

class TestTables : public QObject {
    Q_OBJECT

    static QString openFailure(const TestStore &place)
    {
        InventoryStore store(place.location());
        try {
            store.open();
        } catch (const StoreError &e) {
            // The tables opened before the failing one are closed again.
            for (const TTable *t : {&store.TPersedian, &store.TPenerimaan, &store.TPengeluaran, &store.TPenerimaan_,
                                    &store.TPengeluaran_})
                if (t->active())
                    return QStringLiteral("left open: ") + t->objectName();
            return e.message();
        }
        return QString();
    }

    // Files of the folder this process holds open. Windows lists no process's files: there a
    // file a handle holds open refuses an opening that shares nothing.
    static QStringList openFilesIn(const QString &dir)
    {
        QStringList open;
#ifdef Q_OS_WIN
        for (const QFileInfo &file : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const HANDLE handle =
                CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file.filePath()).utf16()),
                            GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
            else if (GetLastError() == ERROR_SHARING_VIOLATION)
                open << file.fileName();
        }
#else
        const QString prefix = QFileInfo(dir).canonicalFilePath() + u'/';
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd"))
                                       .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (const QString target = fd.symLinkTarget(); target.startsWith(prefix))
                open << QFileInfo(target).fileName();
#endif
        return open;
    }

private slots:
    void freshTablesOpen()
    {
        TestStore place;
        place.createAll();
        QCOMPARE(openFailure(place), QString());
    }

    // A missing table is named where it would be, and never made.
    void missingTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("stock table") << "tbpersediaan";
        QTest::newRow("later table") << "tbpengeluaran_";
    }
    void missingTable()
    {
        QFETCH(QString, table);
        TestStore place;
        place.createAll();
        const QString file = path(place.path(), table);
        if (TestStore::onServer())
            place.sql(table, {}, "DROP TABLE " + table);
        else
            QVERIFY(QFile::remove(file));
        const QString where =
            TestStore::onServer() ? "postgres/" + place.schema() + '.' + table : QDir::toNativeSeparators(file);
        QCOMPARE(openFailure(place), QStringLiteral("Table '%1' does not exist.").arg(where));
        QVERIFY(!QFileInfo::exists(file));
        if (TestStore::onServer())
            QCOMPARE(place.number(table, "SELECT count(*) FROM pg_class WHERE relname = '" + table
                                             + "' AND relnamespace = current_schema()::regnamespace"),
                     0.0);
    }

    // A server table made by hand without the row key the store pages by.
    void serverTableWithoutRowKey()
    {
        if (!TestStore::onServer())
            QSKIP("every row of a file has its key");
        TestStore place;
        place.createAll();
        // CASCADE: the trigger that keeps the row counts in step with moved row keys depends on it.
        place.sql("tbpenerimaan", {}, "ALTER TABLE tbpenerimaan DROP COLUMN rowid CASCADE");
        QCOMPARE(
            openFailure(place),
            QStringLiteral("Cannot open table 'postgres/%1.tbpenerimaan':\nthe table has no row key column \"rowid\"")
                .arg(place.schema()));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("content"); // replaces the file
        QTest::addColumn<QString>("message");    // the message's end
        QTest::newRow("empty file") << "tbpenerimaan" << QByteArray() << "tbpenerimaan.db':\nfile is empty";
        QTest::newRow("not a database")
            << "tbpenerimaan_"
            << QByteArray(
                   "just some text, long enough to pass for a header of a file ....................................")
            << "tbpenerimaan_.db':\nfile is not a database";
        QTest::newRow("truncated") << "tbpengeluaran" << QByteArray("truncate")
                                   << "tbpengeluaran.db':\ndatabase disk image is malformed";
        // Header and schema are sound; the fault shows only once the rows are read.
        QTest::newRow("damaged rows") << "tbpengeluaran" << QByteArray("damage rows")
                                      << "database disk image is malformed";
    }
    void refusedFiles()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        if (TestStore::onServer())
            QSKIP("a damaged file; the server keeps its own pages sound");
        TestStore place;
        place.createAll();
        const QString file = path(place.path(), table);
        if (content == "truncate" || content == "damage rows") {
            place.sql(
                table,
                "INSERT INTO tbpengeluaran (\"Nama Barang\") SELECT printf('%0200d', 1) FROM "
                "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) SELECT i FROM n)");
            QFile f(file);
            if (content == "truncate") {
                QVERIFY(f.resize(f.size() - 1024 - 100));
            } else { // the table's root page (the page after the schema's) overwritten
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.seek(4096));
                f.write(QByteArray(4096, '\x5a'));
            }
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        const QByteArray before = bytes(file);
        const QString failure = openFailure(place);
        QVERIFY2(failure.endsWith(message), qPrintable(failure));
        QCOMPARE(bytes(file), before);
        QVERIFY2(!QFileInfo::exists(QDir(place.path()).filePath(table + ".lck")),
                 "lock side file made for a refused table");
    }

    void columnsAreCheckedByNameAndKind_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("message");
        QTest::newRow("text for a double")
            << "\"Harga\" TEXT"
            << "TPenerimaan: Type mismatch for field 'Harga', expecting: Float actual: String";
        QTest::newRow("integer for a double")
            << "\"Harga\" INTEGER"
            << "TPenerimaan: Type mismatch for field 'Harga', expecting: Float actual: Integer";
        QTest::newRow("unknown type named as written")
            << "\"Harga\" BLOB"
            << "TPenerimaan: Type mismatch for field 'Harga', expecting: Float actual: BLOB";
        QTest::newRow("column missing") << "\"Preis\" DOUBLE" << "TPenerimaan: Field 'Harga' not found";
        QTest::newRow("any order, any case, extra columns") << "extra INTEGER, \"HARGA\" MONEY" << "";
    }
    void columnsAreCheckedByNameAndKind()
    {
        QFETCH(QString, create);
        QFETCH(QString, message);
        TestStore place;
        place.createAll();
        recreate(place, "tbpenerimaan",
                 create
                     + ", \"Total Harga\" DOUBLE, \"Kode Barang\" VARCHAR(5), "
                       "\"Nama Barang\" VARCHAR(20), \"No.Faktur\" VARCHAR(10), \"Nama Suplier\" VARCHAR(20), "
                       "\"Tgl.Penerimaan\" DATE, \"Banyak Barang Masuk\" DOUBLE");
        if (TestStore::onServer()) // the server names the type as it spells it
            message.replace("actual: BLOB", "actual: bytea");
        QCOMPARE(openFailure(place), message);
    }

    void readOnlyTableCannotBeModified_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("file without write permission") << "file";
        QTest::newRow("lock side file cannot be made: refused") << "lock file";
        QTest::newRow("server table the user may only read") << "server";
    }
    void readOnlyTableCannotBeModified()
    {
        QFETCH(QString, how);
        if (TestStore::onServer() != (how == "server"))
            QSKIP(TestStore::onServer() ? "file permissions and lock side files are the files' own"
                                        : "a user's rights on a table are the server's");
        TestStore place;
        place.createAll();
        place.sql("tbpenerimaan", "INSERT INTO tbpenerimaan (\"Kode Barang\") VALUES ('A1')");
        const QString file = path(place.path(), "tbpenerimaan");
        StoreLocation location = place.location();
        const QString reader = QStringLiteral("reader_%1").arg(QCoreApplication::applicationPid());
        const auto dropReader = qScopeGuard([&] {
            if (how == "server")
                place.dropRole(reader);
        });
        if (how == "lock file") {
            QVERIFY(QDir(place.path()).mkdir("tbpenerimaan.lck"));
        } else if (how == "file") {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
            if (QFileInfo(file).isWritable())
                QSKIP("running with rights that ignore file permissions");
        } else {
            location.conninfo = place.addressForReader(reader);
        }
        const QStringList before = place.rows("tbpenerimaan");
        InventoryStore store(location);
        if (how == "lock file") {
            // A writable table whose rows cannot be locked is refused, not opened read-only.
            QVERIFY_THROWS_EXCEPTION(StoreError, store.open());
            QCOMPARE(place.rows("tbpenerimaan"), before);
            return;
        }
        store.open();
        QVERIFY(!store.TPenerimaan.canModify());
        QVERIFY(store.TPersedian.canModify());
        QCOMPARE(store.TPenerimaanKodeBarang->text(), QString("A1"));
        for (auto action : {&TDataSet::edit, &TDataSet::insert, &TDataSet::append, &TDataSet::deleteRecord}) {
            try {
                (store.TPenerimaan.*action)();
                QFAIL("a read-only table was changed");
            } catch (const StoreError &e) {
                QCOMPARE(e.message(), QString("TPenerimaan: Cannot modify a read-only dataset"));
            }
        }
        QCOMPARE(store.TPenerimaan.state(), DataSetState::Browse);
        store.close();
        QCOMPARE(place.rows("tbpenerimaan"), before);
    }

    // Closing, or destroying the store with its tables open, closes the connection: a statement
    // left unfinalized would keep it, and every table file, open for the rest of the process.
    void closingReleasesEveryFile_data()
    {
        QTest::addColumn<bool>("queryOpen");
        QTest::addColumn<bool>("tablesClosedFirst");
        QTest::newRow("store destroyed with its tables open") << false << false;
        QTest::newRow("store destroyed with a report query open") << true << false;
        QTest::newRow("tables closed before the query") << true << true;
    }
    void closingReleasesEveryFile()
    {
        QFETCH(bool, queryOpen);
        QFETCH(bool, tablesClosedFirst);
        if (TestStore::onServer())
            QSKIP("a connection to a server holds no table files open");
        QTemporaryDir dir;
        createAll(dir);
        sql(dir, "tbpenerimaan", "INSERT INTO tbpenerimaan (\"Kode Barang\") VALUES ('A1')");
        {
            InventoryStore store(dir.path());
            store.open();
            QCOMPARE(store.TPenerimaanKodeBarang->text(), QString("A1"));
            if (queryOpen) {
                store.SPenerimaan.open();
                QCOMPARE(store.SPenerimaanKodeBarang->text(), QString("A1"));
            }
            QVERIFY(!openFilesIn(dir.path()).isEmpty());
            if (tablesClosedFirst) {
                for (TTable *t : {&store.TPengeluaran_, &store.TPenerimaan_, &store.TPengeluaran, &store.TPenerimaan,
                                  &store.TPersedian})
                    t->close();
                store.SPenerimaan.close();
                QCOMPARE(openFilesIn(dir.path()), QStringList());
            }
        }
        QCOMPARE(openFilesIn(dir.path()), QStringList());
    }

    // The same on the server: destroying the store ends its session, and with it every row lock
    // the session held, so that another copy can lock the row at once.
    void closingEndsTheServerSession_data()
    {
        QTest::addColumn<bool>("queryOpen");
        QTest::newRow("store destroyed with a row in edit") << false;
        QTest::newRow("store destroyed with a row in edit and a report query open") << true;
    }
    void closingEndsTheServerSession()
    {
        QFETCH(bool, queryOpen);
        if (!TestStore::onServer())
            QSKIP("table files have no session; see closingReleasesEveryFile");
        TestStore place;
        place.createAll();
        place.sql("tbpersediaan", "INSERT INTO tbpersediaan (\"Kode Barang\") VALUES ('K001')");
        qint64 session = 0;
        {
            InventoryStore store(place.location());
            store.open();
            if (queryOpen)
                store.SPenerimaan.open();
            store.TPersedian.edit();
            const auto backend = store.engine.connection().prepare(QStringLiteral("SELECT pg_backend_pid()"));
            QVERIFY(backend->step());
            session = backend->columnInt(0);
            backend->reset();
        }
        InventoryStore other(place.location());
        other.open();
        other.TPersedian.edit();
        QCOMPARE(other.TPersedian.state(), DataSetState::Edit);
        other.TPersedian.cancel();
        // The server ends a session a moment after its client has said goodbye.
        QTRY_COMPARE(place.number("tbpersediaan",
                                  QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(session)),
                     0.0);
    }

    void entryTableGetsItsPostingMark()
    {
        TestStore place;
        place.createAll();
        recreate(place, "tbpengeluaran_", "\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), "
                                          "\"Tgl Barang Keluar\" DATE, \"Banyak Barang Keluar\" DOUBLE");
        place.sql("tbpengeluaran_", "INSERT INTO tbpengeluaran_ (\"Kode Barang\") VALUES ('A1')");
        InventoryStore store(place.location());
        store.open();
        TTable &t = store.TPengeluaran_;
        QCOMPARE(int(t.fields().size()), 4); // the mark is no declared field
        QVERIFY(!t.isPosted());
        t.markPosted();
        QVERIFY(t.isPosted());
        store.close();
        store.open();
        QVERIFY(store.TPengeluaran_.isPosted());
    }
};

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
