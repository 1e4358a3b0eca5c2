// Row positions in a history table with gaps in its rowids: a jump to any row, the end, and
// the place of a row must agree with reading the table row after row, however the gaps came
// (deletes, rolled-back inserts, many small writes) and while another session writes, commits
// and rolls back.
#include "InventoryStore.h"
#include "StoreError.h"
#include "TestStore.h"
#include "TextForms.h"

#include <QTest>
#include <libpq-fe.h>
#include <memory>

namespace {

constexpr int rows = 20000;

// `count` history rows whose "Harga" is 1, 2, ... in rowid order, in one statement.
QString insertRows(bool onServer, int from, int count)
{
    if (onServer)
        return QStringLiteral("INSERT INTO tbpenerimaan (\"Harga\") SELECT i FROM generate_series(%1, %2) AS g(i)")
            .arg(from)
            .arg(from + count - 1);
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                          "INSERT INTO tbpenerimaan (\"Harga\") SELECT i FROM n")
        .arg(from)
        .arg(from + count - 1);
}

// A session of its own on the test's server, as another program's.
class OtherSession {
public:
    explicit OtherSession(const TestStore &place) : m_conn(PQconnectdb(place.location().conninfo.toUtf8().constData()))
    {
        PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
    }
    ~OtherSession() { PQfinish(m_conn); }
    bool connected() const { return PQstatus(m_conn) == CONNECTION_OK; }
    // The first value of the result; "failed" when the statements fail.
    QString run(const QString &text)
    {
        PGresult *r = PQexec(m_conn, text.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        QString value =
            status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            value = QStringLiteral("failed");
        PQclear(r);
        return value;
    }

private:
    PGconn *m_conn;
};

} // namespace

class TestRowPositions : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> place;
    std::unique_ptr<InventoryStore> store;

    void sql(const QString &text, const QString &serverText = {}) { place->sql("tbpenerimaan", text, serverText); }
    // The table whose rows are read and jumped to: the receipt history by its "Harga", or the
    // stock in its key order by its "Stock Akhir".
    bool keyOrder = false;
    TTable &history() { return keyOrder ? store->TPersedian : store->TPenerimaan; }
    int column() const { return keyOrder ? 4 : 6; }
    int price(int row) { return history().displayValue(row, column()).toInt(); }
    int currentPrice() { return history().fields()[size_t(column())]->text().toInt(); }

    void openWithRows()
    {
        place = std::make_unique<TestStore>();
        place->createAll();
        sql(insertRows(false, 1, rows), insertRows(true, 1, rows));
        store = std::make_unique<InventoryStore>(place->location());
        store->open();
    }

    // Every row's price, read row after row (each read next to the one before).
    QList<int> readInOrder()
    {
        history().refresh();
        QList<int> prices;
        for (int row = 0; row < history().displayRowCount(); ++row)
            prices << price(row);
        return prices;
    }

    // Jumps with nothing read around them land where reading in order puts the rows, and a row
    // keeps its place when the table is read again.
    void checkJumps(const QList<int> &inOrder)
    {
        const int n = int(inOrder.size());
        QCOMPARE(history().recordCount(), n);
        for (const int row : {0, 1, n / 3, n / 2 + 17, 2 * n / 3 + 4095, n - 4097, n - 100, n - 2, n - 1}) {
            if (row < 0 || row >= n)
                continue;
            history().refresh(); // nothing cached to step from
            QCOMPARE(price(row), inOrder[row]);
            history().moveTo(row);
            history().refresh();
            QCOMPARE(history().currentDisplayRow(), row);
            QCOMPARE(currentPrice(), inOrder[row]);
        }
        history().refresh();
        history().last();
        QCOMPARE(currentPrice(), inOrder.last());
    }

private slots:
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void cleanup()
    {
        store.reset();
        place.reset();
        keyOrder = false;
    }

    void jumpsOverGaps_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("serverChange"); // empty: the same
        QTest::addColumn<int>("left");
        QTest::newRow("every 7th row deleted")
            << "DELETE FROM tbpenerimaan WHERE CAST(\"Harga\" AS INTEGER) % 7 = 0" << QString() << rows - rows / 7;
        QTest::newRow("a block across many rowid ranges")
            << "DELETE FROM tbpenerimaan WHERE \"Harga\" BETWEEN 3000 AND 12000" << QString() << rows - 9001;
        QTest::newRow("the first half") << "DELETE FROM tbpenerimaan WHERE \"Harga\" <= 10000" << QString() << rows / 2;
        QTest::newRow("all but the last") << "DELETE FROM tbpenerimaan WHERE \"Harga\" < 20000" << QString() << 1;
        // Rowids a rolled-back insert took are never given again on the server.
        QTest::newRow("an insert rolled back, then more rows")
            << "BEGIN; " + insertRows(false, 1, 5000) + "; ROLLBACK; " + insertRows(false, rows + 1, 5000)
            << "BEGIN; " + insertRows(true, 1, 5000) + "; ROLLBACK; " + insertRows(true, rows + 1, 5000) << rows + 5000;
        // Ranges of rowids at both ends of the row key's span.
        QTest::newRow("rows at the smallest and the largest rowids")
            << "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
               "INSERT INTO tbpenerimaan (rowid, \"Harga\") SELECT -9223372036854775807 - 1 + i, i - 5000 FROM n "
               "UNION ALL SELECT 9223372036854775807 - 2999 + i, 30000 + i FROM n WHERE i < 3000"
            << "INSERT INTO tbpenerimaan (rowid, \"Harga\") OVERRIDING SYSTEM VALUE SELECT -9223372036854775807 - 1 + "
               "i, i - 5000 "
               "FROM generate_series(0, 4999) AS g(i) UNION ALL SELECT 9223372036854775807 - 2999 + i, 30000 + i "
               "FROM generate_series(0, 2999) AS g(i)"
            << rows + 8000;
        // Many statements, each deleting or adding one row.
        QTest::newRow("one row at a time")
            << "DELETE FROM tbpenerimaan WHERE \"Harga\" <= 3000 AND CAST(\"Harga\" AS INTEGER) % 3 = 0; "
                   + insertRows(false, rows + 1, 1500)
            << "DO $$BEGIN FOR i IN 1..1000 LOOP DELETE FROM tbpenerimaan WHERE \"Harga\" = i * 3; "
               "INSERT INTO tbpenerimaan (\"Harga\") VALUES (20000 + 2 * i - 1), (20000 + 2 * i); END LOOP; END$$"
            << rows - 1000 + (TestStore::onServer() ? 2000 : 1500);
    }
    void jumpsOverGaps()
    {
        QFETCH(QString, change);
        QFETCH(QString, serverChange);
        QFETCH(int, left);
        openWithRows();
        sql(change, serverChange);
        const QList<int> inOrder = readInOrder();
        QCOMPARE(int(inOrder.size()), left);
        for (int row = 1; row < int(inOrder.size()); ++row)
            QVERIFY2(inOrder[row - 1] < inOrder[row], qPrintable(QString::number(row)));
        checkJumps(inOrder);
    }

    // Another session's commits show at their places; what it rolls back, whole or to a
    // savepoint, changes nothing.
    void anotherSessionsWritesShowAtTheirPlaces()
    {
        openWithRows();
        sql("DELETE FROM tbpenerimaan WHERE CAST(\"Harga\" AS INTEGER) % 7 = 0");
        history().refresh();
        history().moveTo(15000);
        const double current = store->TPenerimaanHarga->number();
        const QString add = insertRows(TestStore::onServer(), 100001, 3000);
        const QString rolledBack =
            "BEGIN; DELETE FROM tbpenerimaan WHERE \"Harga\" > 19000; " + add
            + "; ROLLBACK; "
              "BEGIN; SAVEPOINT a; DELETE FROM tbpenerimaan WHERE \"Harga\" < 5000; ROLLBACK TO a; COMMIT";
        sql(rolledBack, rolledBack);
        sql("DELETE FROM tbpenerimaan WHERE \"Harga\" <= 2000; " + add,
            "DELETE FROM tbpenerimaan WHERE \"Harga\" <= 2000; " + add);
        const int left = rows - rows / 7 - (2000 - 2000 / 7) + 3000;
        QTRY_COMPARE(history().recordCount(), left);
        QCOMPARE(store->TPenerimaanHarga->number(), current);
        QCOMPARE(history().currentDisplayRow(), 15000 - (2000 - 2000 / 7));
        const QList<int> inOrder = readInOrder();
        QCOMPARE(int(inOrder.size()), left);
        QCOMPARE(inOrder.last(), 103000);
        checkJumps(inOrder);
    }

    // Rows of a transaction still open elsewhere are not counted, and are once it commits.
    void anOpenTransactionCountsOnceCommitted()
    {
        if (!TestStore::onServer())
            QSKIP("a transaction held open across reads needs the server");
        openWithRows();
        OtherSession other(*place);
        QVERIFY(other.connected());
        QCOMPARE(
            other.run("BEGIN; DELETE FROM tbpenerimaan WHERE \"Harga\" <= 100; " + insertRows(true, rows + 1, 700)),
            QString());
        history().refresh();
        checkJumps(readInOrder());
        QCOMPARE(history().recordCount(), rows);
        QCOMPARE(other.run("COMMIT"), QString());
        QTRY_COMPARE(history().recordCount(), rows - 100 + 700);
        const QList<int> inOrder = readInOrder();
        QCOMPARE(inOrder.first(), 101);
        QCOMPARE(inOrder.last(), rows + 700);
        checkJumps(inOrder);
    }

    // A table made without the counts is counted by reading it, and gets them once it opens for
    // writing with no other writer at work.
    void tableMadeWithoutCountsGetsThem()
    {
        if (!TestStore::onServer())
            QSKIP("the files keep no counts");
        place = std::make_unique<TestStore>();
        place->createAll();
        OtherSession other(*place);
        const QString triggers = "SELECT count(*) FROM pg_trigger WHERE tgrelid = 'tbpenerimaan'::regclass AND tgname "
                                 "LIKE 'inventory_count%'";
        QCOMPARE(
            other.run(
                "DROP TABLE inventory_row_counts, inventory_rowid_ranges CASCADE; DROP SEQUENCE inventory_count_folds; "
                "DROP FUNCTION inventory_count_rows, inventory_count_moved CASCADE; "
                + triggers),
            QString("0"));
        QCOMPARE(other.run(insertRows(true, 1, rows)
                           + "; DELETE FROM tbpenerimaan WHERE CAST(\"Harga\" AS INTEGER) % 7 = 0"),
                 QString());
        QCOMPARE(other.run("BEGIN; " + insertRows(true, rows + 1, 10)), QString()); // a writer at work
        store = std::make_unique<InventoryStore>(place->location());
        store->open();
        QCOMPARE(other.run(triggers), QString("0"));
        const QList<int> inOrder = readInOrder();
        QCOMPARE(int(inOrder.size()), rows - rows / 7);
        checkJumps(inOrder);
        QCOMPARE(other.run("COMMIT"), QString());
        store = std::make_unique<InventoryStore>(place->location());
        store->open();
        QCOMPARE(other.run(triggers), QString("4"));
        QCOMPARE(other.run("SELECT sum(n) FROM inventory_row_counts WHERE table_name = 'tbpenerimaan'"),
                 QString::number(rows - rows / 7 + 10));
        sql("DELETE FROM tbpenerimaan WHERE \"Harga\" <= 5000");
        QTRY_COMPARE(history().recordCount(), rows - rows / 7 + 10 - (5000 - 5000 / 7));
        checkJumps(readInOrder());
    }

    // Stock rows without a code come first, in rowid order, then the others by code.
    void keyOrderWithEmptyCodes_data()
    {
        QTest::addColumn<int>("empty");
        QTest::newRow("many without a code") << 5000;
        QTest::newRow("two without a code, added after the jumps") << 0;
    }
    void keyOrderWithEmptyCodes()
    {
        QFETCH(int, empty);
        if (TestStore::onServer())
            QSKIP("the server's stock key is NOT NULL");
        keyOrder = true;
        place = std::make_unique<TestStore>();
        place->createAll();
        // A file made by another tool, whose key takes NULL.
        place->sql("tbpersediaan",
                   "DROP TABLE tbpersediaan; CREATE TABLE tbpersediaan (\"Kode Barang\" VARCHAR(5) PRIMARY KEY, "
                   "\"Nama Barang\" VARCHAR(20), \"Banyak Barang Masuk\" DOUBLE, \"Banyak Barang Keluar\" DOUBLE, "
                   "\"Stock Akhir\" DOUBLE)");
        auto stockRows = [](const QString &code, int from, int count) {
            return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                  "INSERT INTO tbpersediaan SELECT %3, 'item', 0, 0, i FROM n")
                .arg(from)
                .arg(from + count - 1)
                .arg(code);
        };
        // Codes in the opposite order to the rows' values, so that neither order passes for the other.
        place->sql("tbpersediaan", stockRows(QStringLiteral("substr(CAST(200000 - i AS TEXT), 2)"), 1, 6000));
        if (empty > 0)
            place->sql("tbpersediaan", stockRows(QStringLiteral("NULL"), 10001, empty));
        store = std::make_unique<InventoryStore>(place->location());
        store->open();
        checkJumps(readInOrder());
        if (empty == 0) {
            for (const int value : {-5, -6}) {
                history().append();
                store->TPersedianStockAkhir->setNumber(value);
                history().post();
            }
            QCOMPARE(history().currentDisplayRow(), 1);
            checkJumps(readInOrder());
        }
        const QList<int> inOrder = readInOrder();
        QCOMPARE(inOrder.size(), 6000 + std::max(empty, 2));
        QCOMPARE(inOrder.first(), empty > 0 ? 10001 : -5);
        QCOMPARE(inOrder.last(), 1);
    }

    // Our own writes rolled back with their scope leave the count and the places as they were.
    void ownScopeRolledBack()
    {
        openWithRows();
        sql("DELETE FROM tbpenerimaan WHERE \"Harga\" BETWEEN 3000 AND 12000");
        const QList<int> before = readInOrder();
        {
            Engine::Transaction scope(store->engine);
            history().moveTo(5000);
            history().deleteRecord();
            history().append();
            store->TPenerimaanHarga->setNumber(-1);
            history().post();
            QCOMPARE(history().recordCount(), int(before.size()));
        }
        QCOMPARE(readInOrder(), before);
        checkJumps(before);
    }
};

QTEST_GUILESS_MAIN(TestRowPositions)
#include "tst_rowpositions.moc"
