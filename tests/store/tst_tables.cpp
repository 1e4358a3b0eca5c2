// Opening the table files: what is refused and with which message, that a refused file is
// left as it was, read-only files, the posting mark, and the order of the five tables.
#include "InventoryStore.h"
#include "StoreError.h"
#include "StoreFixture.h"

#include <QTest>

using namespace StoreFixture;

class TestTables : public QObject {
    Q_OBJECT

    static QString openFailure(const QTemporaryDir &dir)
    {
        InventoryStore store(dir.path());
        try {
            store.open();
        } catch (const StoreError &e) {
            // The tables opened before the failing one are closed again.
            for (const TTable *t : {&store.TPersedian, &store.TPenerimaan, &store.TPengeluaran, &store.TPenerimaan_, &store.TPengeluaran_})
                if (t->active())
                    return QStringLiteral("left open: ") + t->objectName();
            return e.message();
        }
        return QString();
    }

    // Files of the folder this process holds open.
    static QStringList openFilesIn(const QTemporaryDir &dir)
    {
        QStringList open;
        const QString prefix = QFileInfo(dir.path()).canonicalFilePath() + u'/';
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (const QString target = fd.symLinkTarget(); target.startsWith(prefix))
                open << QFileInfo(target).fileName();
        return open;
    }

private slots:
    void freshTablesOpen()
    {
        QTemporaryDir dir;
        createAll(dir);
        QCOMPARE(openFailure(dir), QString());
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("content"); // replaces the file; "missing" removes it
        QTest::addColumn<QString>("message");    // the message's end
        QTest::newRow("missing stock file") << "tbpersediaan" << QByteArray("missing") << "tbpersediaan.db' does not exist.";
        QTest::newRow("missing later file") << "tbpengeluaran_" << QByteArray("missing") << "tbpengeluaran_.db' does not exist.";
        QTest::newRow("empty file") << "tbpenerimaan" << QByteArray() << "tbpenerimaan.db':\nfile is empty";
        QTest::newRow("not a database") << "tbpenerimaan_" << QByteArray("just some text, long enough to pass for a header of a file ....................................") << "tbpenerimaan_.db':\nfile is not a database";
        QTest::newRow("truncated") << "tbpengeluaran" << QByteArray("truncate") << "tbpengeluaran.db':\ndatabase disk image is malformed";
        // Header and schema are sound; the fault shows only once the rows are read.
        QTest::newRow("damaged rows") << "tbpengeluaran" << QByteArray("damage rows") << "database disk image is malformed";
    }
    void refusedFiles()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        createAll(dir);
        const QString file = path(dir, table);
        if (content == "missing") {
            QFile::remove(file);
        } else if (content == "truncate" || content == "damage rows") {
            sql(dir, table, "INSERT INTO tbpengeluaran (\"Nama Barang\") SELECT printf('%0200d', 1) FROM "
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
        const QString failure = openFailure(dir);
        QVERIFY2(failure.endsWith(message), qPrintable(failure));
        QCOMPARE(QFileInfo::exists(file), content != "missing"); // never created
        QCOMPARE(bytes(file), before);
        QVERIFY2(!QFileInfo::exists(QDir(dir.path()).filePath(table + ".lck")), "lock side file made for a refused table");
    }

    void columnsAreCheckedByNameAndKind_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("message");
        QTest::newRow("text for a double") << "\"Harga\" TEXT" << "TPenerimaan: Type mismatch for field 'Harga', expecting: Float actual: String";
        QTest::newRow("integer for a double") << "\"Harga\" INTEGER" << "TPenerimaan: Type mismatch for field 'Harga', expecting: Float actual: Integer";
        QTest::newRow("unknown type named as written") << "\"Harga\" BLOB" << "TPenerimaan: Type mismatch for field 'Harga', expecting: Float actual: BLOB";
        QTest::newRow("column missing") << "\"Preis\" DOUBLE" << "TPenerimaan: Field 'Harga' not found";
        QTest::newRow("any order, any case, extra columns") << "extra INTEGER, \"HARGA\" MONEY" << "";
    }
    void columnsAreCheckedByNameAndKind()
    {
        QFETCH(QString, create);
        QFETCH(QString, message);
        QTemporaryDir dir;
        createAll(dir);
        QFile::remove(path(dir, "tbpenerimaan"));
        sql(dir, "tbpenerimaan", "CREATE TABLE tbpenerimaan (" + create + ", \"Total Harga\" DOUBLE, \"Kode Barang\" VARCHAR(5), "
                                 "\"Nama Barang\" VARCHAR(20), \"No.Faktur\" VARCHAR(10), \"Nama Suplier\" VARCHAR(20), "
                                 "\"Tgl.Penerimaan\" DATE, \"Banyak Barang Masuk\" DOUBLE)");
        QCOMPARE(openFailure(dir), message);
    }

    void readOnlyTableCannotBeModified_data()
    {
        QTest::addColumn<bool>("blockLockFile");
        QTest::newRow("file without write permission") << false;
        QTest::newRow("lock side file cannot be made: refused") << true;
    }
    void readOnlyTableCannotBeModified()
    {
        QFETCH(bool, blockLockFile);
        QTemporaryDir dir;
        createAll(dir);
        sql(dir, "tbpenerimaan", "INSERT INTO tbpenerimaan (\"Kode Barang\") VALUES ('A1')");
        const QString file = path(dir, "tbpenerimaan");
        if (blockLockFile) {
            QVERIFY(QDir(dir.path()).mkdir("tbpenerimaan.lck"));
        } else {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
            if (QFileInfo(file).isWritable())
                QSKIP("running with rights that ignore file permissions");
        }
        const QByteArray before = bytes(file);
        InventoryStore store(dir.path());
        if (blockLockFile) {
            // A writable table whose rows cannot be locked is refused, not opened read-only.
            QVERIFY_THROWS_EXCEPTION(StoreError, store.open());
            QCOMPARE(bytes(file), before);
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
        QCOMPARE(bytes(file), before);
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
            QVERIFY(!openFilesIn(dir).isEmpty());
            if (tablesClosedFirst) {
                for (TTable *t : {&store.TPengeluaran_, &store.TPenerimaan_, &store.TPengeluaran, &store.TPenerimaan, &store.TPersedian})
                    t->close();
                store.SPenerimaan.close();
                QCOMPARE(openFilesIn(dir), QStringList());
            }
        }
        QCOMPARE(openFilesIn(dir), QStringList());
    }

    void entryTableGetsItsPostingMark()
    {
        QTemporaryDir dir;
        createAll(dir);
        QFile::remove(path(dir, "tbpengeluaran_"));
        sql(dir, "tbpengeluaran_", "CREATE TABLE tbpengeluaran_ (\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), "
                                   "\"Tgl Barang Keluar\" DATE, \"Banyak Barang Keluar\" DOUBLE); INSERT INTO tbpengeluaran_ "
                                   "(\"Kode Barang\") VALUES ('A1')");
        InventoryStore store(dir.path());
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
