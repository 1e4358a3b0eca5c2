// Other copies of the program on the same files: a row in edit is locked against them until
// it is posted or dropped (and so against a second opening in the same program), the lock
// dies with its holder, a lock taken inside a write scope (or a Save's hold on the table) is
// held until the scope ends, rows at any rowid lock their own row, and their posted changes
// show after a refresh. The other copy is this test program started again with a role argument.
#include "InventoryStore.h"
#include "StoreFixture.h"
#include "TextForms.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <limits>

using namespace StoreFixture;

namespace {

// Roles of the other copy, given as ROLE DIR [NAME]. "hold": edit the first stock row, say
// so, wait until killed. "try-edit": try to edit the first stock row and print the outcome.
// "rename": edit the first stock row, post NAME, exit.
int runOtherCopy(const QStringList &args)
{
    InventoryStore store(TestStore::locationOf(args.at(2)));
    store.open();
    const QString role = args.at(1);
    try {
        store.TPersedian.first();
        store.TPersedian.edit();
        if (role == QLatin1String("rename")) {
            store.TPersedianNamaBarang->setText(args.at(3));
            store.TPersedian.post();
        }
        std::printf("edited\n");
    } catch (const StoreError &e) {
        std::printf("%s\n", e.what());
    }
    std::fflush(stdout);
    if (role == QLatin1String("hold"))
        std::getchar(); // until the parent kills us
    return 0;
}

} // namespace

class TestLocks : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> place;

    QString otherCopy(const QStringList &roleArgs)
    {
        QProcess p;
        QStringList args = roleArgs;
        args.insert(1, place->argument());
        p.start(QCoreApplication::applicationFilePath(), args);
        if (!p.waitForFinished(20000))
            return QStringLiteral("timed out");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    static QString editOutcome(TTable &table)
    {
        try {
            table.edit();
            return QStringLiteral("edited");
        } catch (const StoreError &e) {
            return e.message();
        }
    }

private slots:
    void init()
    {
        place = std::make_unique<TestStore>();
        place->createAll();
        place->sql("tbpersediaan", "INSERT INTO tbpersediaan VALUES ('A1','a',1,0,1),('B2','b',2,0,2)");
    }

    void lockedRowIsRefusedUntilItsHolderDies()
    {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"hold", place->argument()});
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QString("edited"));

        InventoryStore store(place->location());
        store.open();
        store.TPersedian.first();
        QCOMPARE(editOutcome(store.TPersedian), QString("TPersedian: Record locked by another user."));
        QCOMPARE(store.TPersedian.state(), DataSetState::Browse);
        store.TPersedian.next(); // another row is free
        QCOMPARE(editOutcome(store.TPersedian), QString("edited"));
        store.TPersedian.cancel();

        holder.kill(); // SIGKILL: no chance to clean up
        QVERIFY(holder.waitForFinished(20000));
        store.TPersedian.first();
        // The kernel frees a file lock as its holder dies; a server, once it has seen the dead
        // holder's connection close, a moment later.
        QTRY_COMPARE(editOutcome(store.TPersedian), QString("edited"));
        // And now we hold it against the others, until it is dropped.
        QCOMPARE(otherCopy({"try-edit"}), QString("TPersedian: Record locked by another user."));
        store.TPersedian.cancel();
        QCOMPARE(otherCopy({"try-edit"}), QString("edited"));
    }

    // Two openings of the tables in one program hold their row locks apart, as two copies do:
    // a lock is the opening's, not the process's, on either system and either store.
    void secondOpeningInTheSameProgramMeetsTheLock()
    {
        InventoryStore first(place->location()), second(place->location());
        first.open();
        second.open();
        first.TPersedian.first();
        QCOMPARE(editOutcome(first.TPersedian), QString("edited"));
        second.TPersedian.first();
        QCOMPARE(editOutcome(second.TPersedian), QString("TPersedian: Record locked by another user."));
        second.TPersedian.next();
        QCOMPARE(editOutcome(second.TPersedian), QString("edited"));
        second.TPersedian.cancel(); // lets go of its own row only
        QCOMPARE(otherCopy({"try-edit"}), QString("TPersedian: Record locked by another user."));
        first.TPersedian.cancel();
        second.TPersedian.first();
        QCOMPARE(editOutcome(second.TPersedian), QString("edited"));
        second.TPersedian.cancel();
    }

    void lockTakenInAWriteScopeIsHeldUntilTheScopeEnds_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("row locks") << false;
        // A Save holds the posting byte instead: the other copy's edit waits for the commit,
        // and gives up when the engine would.
        QTest::newRow("Save's hold") << true;
    }
    void lockTakenInAWriteScopeIsHeldUntilTheScopeEnds()
    {
        QFETCH(bool, save);
        InventoryStore store(place->location());
        store.open();
        {
            Engine::Transaction tx(store.engine);
            if (save)
                store.TPersedian.holdForSave();
            store.TPersedian.first();
            store.TPersedian.edit();
            store.TPersedianStockAkhir->setNumber(10);
            store.TPersedian.post();
            QCOMPARE(store.TPersedian.state(), DataSetState::Browse);
            // Posted, but not committed: the other copy must not read and change it yet.
            QCOMPARE(otherCopy({"try-edit"}), QString("TPersedian: Record locked by another user."));
            tx.commit();
        }
        QCOMPARE(otherCopy({"try-edit"}), QString("edited"));
    }

    void rowsAtExtremeRowidsLockAndPost_data()
    {
        QTest::addColumn<qint64>("rowid");
        QTest::newRow("-2^63") << std::numeric_limits<qint64>::min();
        QTest::newRow("-1") << qint64(-1);
        QTest::newRow("0") << qint64(0);
        QTest::newRow("2^62") << (qint64(1) << 62);
        QTest::newRow("2^63-1") << std::numeric_limits<qint64>::max();
    }
    void rowsAtExtremeRowidsLockAndPost()
    {
        QFETCH(qint64, rowid);
        // The server gives a row its key itself unless told otherwise.
        const QString insert =
            QStringLiteral("DELETE FROM tbpersediaan; INSERT INTO tbpersediaan (rowid, \"Kode Barang\", "
                           "\"Stock Akhir\") %1 VALUES (%2, 'A1', 1)");
        place->sql("tbpersediaan", insert.arg(QString()).arg(rowid), insert.arg("OVERRIDING SYSTEM VALUE").arg(rowid));
        InventoryStore store(place->location());
        store.open();
        TTable &t = store.TPersedian;
        t.first();
        for (const bool save : {false, true}) {
            Engine::Transaction tx(store.engine);
            if (save)
                t.holdForSave();
            QCOMPARE(editOutcome(t), QString("edited"));
            store.TPersedianStockAkhir->setNumber(store.TPersedianStockAkhir->number() + 1);
            t.post();
            tx.commit();
        }
        QCOMPARE(store.TPersedianStockAkhir->text(), QString("3"));

        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"hold", place->argument()});
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QString("edited"));
        QCOMPARE(editOutcome(t), QString("TPersedian: Record locked by another user."));
        {
            Engine::Transaction tx(store.engine);
            t.holdForSave();
            QCOMPARE(editOutcome(t), QString("TPersedian: Record locked by another user."));
        }
        holder.kill();
        QVERIFY(holder.waitForFinished(20000));
        QTRY_COMPARE(editOutcome(t), QString("edited"));
        t.cancel();
    }

    // A lock names its row exactly: rows whose keys share their low 32 bits lock apart.
    void rowsSharingTheLow32BitsOfTheirKeyLockApart_data()
    {
        QTest::addColumn<qint64>("held");
        QTest::addColumn<qint64>("edited");
        QTest::newRow("1 and 2^32+1") << qint64(1) << (qint64(1) << 32) + 1;
        QTest::newRow("2^32+1 and 1") << (qint64(1) << 32) + 1 << qint64(1);
        QTest::newRow("2^40 and 2^40+2^32") << (qint64(1) << 40) << (qint64(1) << 40) + (qint64(1) << 32);
        QTest::newRow("-1 and 2^32-1") << qint64(-1) << (qint64(1) << 32) - 1;
    }
    void rowsSharingTheLow32BitsOfTheirKeyLockApart()
    {
        QFETCH(qint64, held);
        QFETCH(qint64, edited);
        const QString insert =
            QStringLiteral("DELETE FROM tbpersediaan; INSERT INTO tbpersediaan (rowid, \"Kode Barang\", "
                           "\"Stock Akhir\") %1 VALUES (%2, 'A1', 1), (%3, 'B2', 2)");
        place->sql("tbpersediaan", insert.arg(QString()).arg(held).arg(edited),
                   insert.arg("OVERRIDING SYSTEM VALUE").arg(held).arg(edited));
        QProcess holder; // holds A1, the first row
        holder.start(QCoreApplication::applicationFilePath(), {"hold", place->argument()});
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QString("edited"));

        InventoryStore store(place->location());
        store.open();
        TTable &t = store.TPersedian;
        QVERIFY(t.findKey("B2"));
        QCOMPARE(editOutcome(t), QString("edited"));
        t.cancel();
        {
            Engine::Transaction tx(store.engine); // a Save's lock of the row, too
            QCOMPARE(editOutcome(t), QString("edited"));
            t.cancel();
        }
        t.first();
        QCOMPARE(editOutcome(t), QString("TPersedian: Record locked by another user."));
        holder.kill();
        QVERIFY(holder.waitForFinished(20000));
    }

    // What a clear-down keeps: the rows other copies hold, by either form of a server's lock
    // key, and not the rows this copy holds itself.
    void rowsHeldByOtherCopiesAreListed_data()
    {
        QTest::addColumn<qint64>("held");
        QTest::newRow("1") << qint64(1);
        QTest::newRow("2^32+1") << (qint64(1) << 32) + 1;
        QTest::newRow("2^40") << (qint64(1) << 40);
    }
    void rowsHeldByOtherCopiesAreListed()
    {
        QFETCH(qint64, held);
        const QString insert =
            QStringLiteral("DELETE FROM tbpersediaan; INSERT INTO tbpersediaan (rowid, \"Kode Barang\", "
                           "\"Stock Akhir\") %1 VALUES (%2, 'A1', 1), (7, 'B2', 2)");
        place->sql("tbpersediaan", insert.arg(QString()).arg(held), insert.arg("OVERRIDING SYSTEM VALUE").arg(held));
        QProcess holder; // holds A1, the first row
        holder.start(QCoreApplication::applicationFilePath(), {"hold", place->argument()});
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QString("edited"));

        InventoryStore store(place->location());
        store.open();
        TTable &t = store.TPersedian;
        QVERIFY(t.findKey("B2"));
        QCOMPARE(editOutcome(t), QString("edited"));
        const auto listed = [&t] {
            const std::vector<qint64> rows = t.rowsHeldByOtherCopies();
            return QList<qint64>(rows.begin(), rows.end());
        };
        QCOMPARE(listed(), QList<qint64>{held});
        t.cancel();
        holder.kill();
        QVERIFY(holder.waitForFinished(20000));
        QTRY_COMPARE(listed(), QList<qint64>());
    }

    void rolledBackScopeLeavesNothingAndTheTableFollows()
    {
        InventoryStore store(place->location());
        store.open();
        {
            Engine::Transaction tx(store.engine);
            {
                Engine::Transaction row(store.engine);
                store.TPersedian.insert();
                store.TPersedianKodeBarang->setText("C3");
                store.TPersedian.post();
                row.commit();
            }
            {
                Engine::Transaction failing(store.engine);
                store.TPersedian.first();
                store.TPersedian.deleteRecord();
                QCOMPARE(store.TPersedian.recordCount(), 2);
                // `failing` ends without commit: only the delete is undone.
            }
            tx.commit();
        }
        QCOMPARE(store.TPersedian.recordCount(), 3);
        store.TPersedian.first();
        QCOMPARE(store.TPersedianKodeBarang->text(), QString("A1"));
        InventoryStore other(place->location());
        other.open();
        QCOMPARE(other.TPersedian.recordCount(), 3);
    }

    void anotherCopysPostShowsAfterRefresh()
    {
        InventoryStore store(place->location());
        store.open();
        store.TPersedian.first();
        QCOMPARE(store.TPersedianNamaBarang->text(), QString("a"));
        QCOMPARE(otherCopy({"rename", "renamed"}), QString("edited"));
        store.TPersedian.refresh();
        QCOMPARE(store.TPersedianNamaBarang->text(), QString("renamed"));
        // Edit reads the row again under its lock, whatever the cache held.
        QCOMPARE(otherCopy({"rename", "again"}), QString("edited"));
        store.TPersedian.edit();
        QCOMPARE(store.TPersedianNamaBarang->text(), QString("again"));
        store.TPersedian.cancel();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QStringList args = app.arguments();
    if (args.size() >= 3 && !args.at(1).startsWith(u'-'))
        return runOtherCopy(args);
    TestLocks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_locks.moc"
