// How the store's and the tool's messages name a table or one of its rows: by the file on table
// files, exactly as they always have, and by the table in its schema on the server.
#include "CliRun.h"
#include "InventoryStore.h"
#include "StoreError.h"
#include "StoreFixture.h"

#include <QScopeGuard>
#include <QTest>

using namespace StoreFixture;

// Each data row names a situation and the two texts expected for it, one for table files and one
// for the server. The test fills a fresh store, brings the situation about and compares. The row
// names come from currentRowName() on a store opened in this process, while the unwritable table
// is met by running the command-line tool and reading its exit code and error output.
class TestPlaceNames : public QObject {
    Q_OBJECT

private slots:
    void messagesNameTheEnginesPlace_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("onFiles");  // %1: the tables' folder
        QTest::addColumn<QString>("onServer"); // %1: the test's schema
        QTest::newRow("stock row by its key") << "key"
                                              << "tbpersediaan.db, row 'K002'"
                                              << "%1.tbpersediaan, row 'K002'";
        QTest::newRow("entry row by row key and first field") << "rowid"
                                                              << "tbpenerimaan_.db, row 1 (Kode Barang 'K002')"
                                                              << "%1.tbpenerimaan_, row 1 (Kode Barang 'K002')";
        QTest::newRow("entry row being inserted") << "new"
                                                  << "tbpenerimaan_.db, new row"
                                                  << "%1.tbpenerimaan_, new row";
        QTest::newRow("table that cannot be written") << "unwritable"
                                                      << "Table file cannot be written: %1/tbpenerimaan.db."
                                                      << "Table cannot be written: postgres/%1.tbpenerimaan.";
    }
    void messagesNameTheEnginesPlace()
    {
        QFETCH(QString, how);
        QFETCH(QString, onFiles);
        QFETCH(QString, onServer);
        TestStore place;
        place.createAll();
        place.sql("tbpersediaan", "INSERT INTO tbpersediaan (\"Kode Barang\") VALUES ('K001'), ('K002')");
        place.sql("tbpenerimaan_", "INSERT INTO tbpenerimaan_ (\"Kode Barang\") VALUES ('K002')");
        const QString expected = TestStore::onServer() ? onServer.arg(place.schema()) : onFiles.arg(place.path());
        if (how == "unwritable") {
            QStringList arguments =
                place.commandLine({"generate"}, {"--items", "1", "--receipts", "0", "--issues", "0"});
            // Roles belong to the whole server, not to one schema, so the process id keeps the
            // names of concurrent runs apart.
            const QString reader = QStringLiteral("reader_%1").arg(QCoreApplication::applicationPid());
            // Set up before the role is requested, because a failing QCOMPARE returns early and
            // the role must be dropped on that way out too.
            const auto dropReader = qScopeGuard([&] {
                if (TestStore::onServer())
                    place.dropRole(reader);
            });
            if (TestStore::onServer()) {
                // Swaps in the reader's address as the value after --server; the argument list
                // must hold that option, or the index would point at the first argument.
                arguments[arguments.indexOf("--server") + 1] = place.addressForReader(reader);
            } else {
                const QString file = path(place.path(), "tbpenerimaan");
                QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
                // An account such as root can write despite the permission bits, and then the
                // refusal under test would not occur.
                if (QFileInfo(file).isWritable())
                    QSKIP("running with rights that ignore file permissions");
            }
            const CliRun run = cli(arguments);
            QCOMPARE(run.exitCode, 1);
            // The tool names a file as the system writes its path (with backslashes on Windows).
            QCOMPARE(run.err.trimmed(), TestStore::onServer() ? expected : QDir::toNativeSeparators(expected));
            return;
        }
        InventoryStore store(place.location());
        store.open();
        if (how == "key") {
            // K002 is the second row inserted, so the name has to follow the row found and not
            // simply the first one.
            QVERIFY(store.TPersedian.findKey("K002"));
            QCOMPARE(store.TPersedian.currentRowName(), expected);
        } else {
            // The "rowid" case moves nowhere: the table holds a single row, K002, and that is the
            // one named after opening.
            if (how == "new")
                store.TPenerimaan_.insert();
            QCOMPARE(store.TPenerimaan_.currentRowName(), expected);
            store.TPenerimaan_.cancel();
        }
    }
};

QTEST_GUILESS_MAIN(TestPlaceNames)
#include "tst_placenames.moc"
