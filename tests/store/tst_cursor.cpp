// The cursor of tables: moves and their end flags, finishing the pending row, seeks on the
// stock key, post, cancel, delete, refresh, rows for grids and what the binding object tells.
#include "InventoryStore.h"
#include "StoreError.h"
#include "StoreFixture.h"
#include "TextForms.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>
#include <memory>

using namespace StoreFixture;

// Drives the table cursors of an InventoryStore against real tables. A test fills the tables with
// plain SQL, opens the store over them, moves or changes rows through a TTable and its fields, and
// then compares the current row, the end flags and the rows a grid would show. SQL run through
// `place` while the store is open plays another program at work on the same data. The tests run on
// table files or on a server, so some of the SQL is given in two dialects and a few cases are
// skipped on the server.
class TestCursor : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> place;
    // Declared after `place`, so it is destroyed first and the store is closed before its tables
    // go away.
    std::unique_ptr<InventoryStore> store;

    // Makes fresh tables, fills them and then opens the store, so the rows are there when the
    // store first looks. Rows are given as SQL value lists with a value for every column; for
    // stock these are code, name, quantity in, quantity out and final stock.
    void openWith(const QString &stockRows, const QString &receiptRows = {}, RowCount counting = RowCount::AtOpen)
    {
        place = std::make_unique<TestStore>();
        place->createAll();
        // An empty list is left out, because INSERT with nothing after VALUES is an SQL error.
        if (!stockRows.isEmpty())
            place->sql("tbpersediaan", "INSERT INTO tbpersediaan VALUES " + stockRows);
        if (!receiptRows.isEmpty())
            place->sql("tbpenerimaan", "INSERT INTO tbpenerimaan VALUES " + receiptRows);
        store = std::make_unique<InventoryStore>(place->location());
        store->open(counting);
    }
    QString code() const { return store->TPersedianKodeBarang->text(); }
    // Reads the first column of all display rows. A pending new row is among them, shown with an
    // empty code until one is typed. The call also makes the table fetch its rows, which some
    // tests rely on.
    QStringList codesInOrder()
    {
        QStringList codes;
        for (int row = 0; row < store->TPersedian.displayRowCount(); ++row)
            codes << store->TPersedian.displayText(row, 0);
        return codes;
    }

private slots:
    // Numbers are typed and compared as text such as "2.5", so the locale is fixed and the
    // machine's own decimal sign does not matter.
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Qt Test runs this after each test function and each data row, also after a failed one. The
    // store goes first because it still has the tables open.
    void cleanup()
    {
        store.reset();
        place.reset();
    }

    void emptyTableIsAtItsEndAtOnce()
    {
        openWith({});
        TTable &t = store->TPersedian;
        t.first();
        // With no rows both end flags hold at once, and there is no current row to show, hence -1.
        QVERIFY(t.eof());
        QVERIFY(t.bof());
        QCOMPARE(t.recordCount(), 0);
        QCOMPARE(t.currentDisplayRow(), -1);
        t.next();
        QVERIFY(t.eof());
        t.edit(); // with no rows, edit inserts
        QCOMPARE(t.state(), DataSetState::Insert);
        // The pending row is already shown to a grid, though no record has been written.
        QCOMPARE(t.displayRowCount(), 1);
    }

    // A table whose opening left the count for its first use reads nothing until then, and
    // from then on is where a table opened at that moment would be: the rows another copy
    // added meanwhile count, a seek made first keeps its row.
    void countAtFirstUse_data()
    {
        QTest::addColumn<QString>("firstUse");
        QTest::addColumn<int>("rowAfter");
        QTest::addColumn<QString>("codeAfter");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<bool>("eofAfter");
        // The table opens with B2 and D4, and C3 is added before the first use. The rows then
        // stand as B2, C3, D4 at 0, 1 and 2, and the expected places below count from that.
        QTest::newRow("end asked for") << "eof" << 0 << "B2" << 3 << false;
        QTest::newRow("count asked for") << "count" << 0 << "B2" << 3 << false;
        QTest::newRow("a field read") << "field" << 0 << "B2" << 3 << false;
        QTest::newRow("next") << "next" << 1 << "C3" << 3 << false;
        QTest::newRow("last") << "last" << 2 << "D4" << 3 << true;
        // The seek goes to C3, the row added after opening, so the following move must reach D4 at
        // 2 and not start again from the first row.
        QTest::newRow("seek, then next") << "seek" << 2 << "D4" << 3 << false;
        QTest::newRow("insert and post") << "insert" << 0 << "A1" << 4 << false;
        QTest::newRow("edit and post") << "edit" << 0 << "B2" << 3 << false;
        QTest::newRow("delete") << "delete" << 0 << "C3" << 2 << false;
        QTest::newRow("grid reads a row") << "grid" << 0 << "B2" << 3 << false;
    }
    void countAtFirstUse()
    {
        QFETCH(QString, firstUse);
        QFETCH(int, rowAfter);
        QFETCH(QString, codeAfter);
        QFETCH(int, rowsAfter);
        QFETCH(bool, eofAfter);
        openWith("('B2','b',2,0,2),('D4','d',4,0,4)", {}, RowCount::AtFirstUse);
        TTable &t = store->TPersedian;
        // Opening has read no rows. If this fails, the count was taken too early and the cases
        // below would prove nothing.
        QCOMPARE(t.rowsFetched(), 0);
        place->sql("tbpersediaan", "INSERT INTO tbpersediaan VALUES ('C3','c',3,0,3)"); // another copy
        if (firstUse == "eof") {
            QVERIFY(!t.eof());
        } else if (firstUse == "count") {
            QCOMPARE(t.recordCount(), 3);
        } else if (firstUse == "field") {
            QCOMPARE(store->TPersedianNamaBarang->text(), QString("b"));
        } else if (firstUse == "next") {
            t.next();
        } else if (firstUse == "last") {
            t.last();
        } else if (firstUse == "seek") {
            QVERIFY(t.findKey("C3"));
            t.next();
        } else if (firstUse == "insert") {
            t.insert();
            // "A1" sorts before the rows already there, so it is posted at place 0 and brings the
            // count to 4.
            store->TPersedianKodeBarang->setText("A1");
            t.post();
        } else if (firstUse == "edit") {
            t.edit();
            store->TPersedianStockAkhir->setNumber(7);
            t.post();
            QCOMPARE(store->TPersedianStockAkhir->number(), 7.0);
        } else if (firstUse == "delete") {
            t.deleteRecord();
        } else {
            // Asking for row 1 is enough to have the table counted, and it shows C3, which was not
            // there at opening.
            QCOMPARE(t.displayText(1, 0), QString("C3"));
        }
        QCOMPARE(code(), codeAfter);
        QCOMPARE(t.currentDisplayRow(), rowAfter);
        QCOMPARE(t.recordCount(), rowsAfter);
        QCOMPARE(t.eof(), eofAfter);
        // The tables this run never touched are still open, and count once asked.
        QVERIFY(store->TPengeluaran.active());
        QCOMPARE(store->TPengeluaran.rowsFetched(), 0);
        // Asking whether the table is empty needs its rows, so this is the first use of this
        // table; the check of the rows fetched has to come before it.
        QVERIFY(store->TPengeluaran.isEmpty());
    }

    // History rows a post adds before anything has counted the table: none of its rows is read,
    // and once asked for, each stands where a counted table would have put it.
    void rowsPostedBeforeTheCount()
    {
        openWith({}, "('A1','a','F1','s','2026-01-05',1,1,1),('B2','b','F2','s','2026-01-06',1,1,1)",
                 RowCount::AtFirstUse);
        TTable &history = store->TPenerimaan;
        for (const QString code : {"C3", "D4"}) {
            history.insert();
            store->TPenerimaanKodeBarang->setText(code);
            history.post();
        }
        // Both posts went to the end of the history without reading any of its rows.
        QCOMPARE(history.rowsFetched(), 0);
        // The current row is D4 at place 3, so the pending row takes place 3 and D4 is shown at 4.
        // With four records and the pending row, five rows are shown.
        history.insert(); // pending before the current row, the last one posted
        QCOMPARE(history.currentDisplayRow(), 3);
        QCOMPARE(history.displayRowCount(), 5);
        QCOMPARE(history.displayText(2, 0), QString("C3"));
        QCOMPARE(history.displayText(4, 0), QString("D4"));
        history.cancel();
        QCOMPARE(store->TPenerimaanKodeBarang->text(), QString("D4"));
        QCOMPARE(history.currentDisplayRow(), 3);
        QCOMPARE(history.recordCount(), 4);
    }

    void nextOnTheLastRowSetsEofAndStays()
    {
        openWith("('A1','a',1,0,1),('B2','b',2,0,2),('C3','c',3,0,3)");
        TTable &t = store->TPersedian;
        t.first();
        QVERIFY(!t.eof());
        QCOMPARE(code(), QString("A1"));
        t.next();
        t.next();
        QVERIFY(!t.eof());
        QCOMPARE(code(), QString("C3"));
        // The move beyond the last row sets the flag but leaves the cursor on C3, which is why the
        // later step back reaches B2.
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(code(), QString("C3"));
        QCOMPARE(t.recordCount(), 3);
        t.prior();
        QCOMPARE(code(), QString("B2"));
        // A move further than the rows there are stops at the first one and sets the flag for the
        // beginning.
        t.moveBy(-5);
        QVERIFY(t.bof());
        QCOMPARE(code(), QString("A1"));
    }

    void movingFinishesThePendingRow_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("changed new row is posted") << true << 2;
        // A new row in which nothing was typed is thrown away by the move, so merely leaving a
        // fresh line does not write an empty record.
        QTest::newRow("untouched new row is dropped") << false << 1;
    }
    void movingFinishesThePendingRow()
    {
        QFETCH(bool, typed);
        QFETCH(int, rowsAfter);
        openWith({});
        TTable &t = store->TPenerimaan_;
        int beforePostRuns = 0;
        // Works out the total as price times quantity before the row is written, and counts its
        // runs. The typed row gives 2.5 * 4 = 10.
        t.beforePost = [&](TDataSet &) {
            ++beforePostRuns;
            store->TPenerimaan_TotalHarga->setNumber(store->TPenerimaan_Harga->number()
                                                     * store->TPenerimaan_BanyakBarangMasuk->number());
        };
        t.append();
        store->TPenerimaan_KodeBarang->setText("A1");
        t.post();
        t.append();
        if (typed) {
            store->TPenerimaan_Harga->setText("2.5");
            store->TPenerimaan_BanyakBarangMasuk->setText("4");
        }
        // No post is called here: the move itself has to finish the pending row before it goes to
        // the first one.
        t.first();
        QCOMPARE(t.state(), DataSetState::Browse);
        QCOMPARE(t.recordCount(), rowsAfter);
        // The first row's explicit post ran the hook once. The move runs it again for a changed
        // row; for an untouched row, which is dropped, it must not run.
        QCOMPARE(beforePostRuns, typed ? 2 : 1);
        if (typed) {
            t.last();
            QCOMPARE(store->TPenerimaan_TotalHarga->text(), QString("10"));
        }
    }

    void editedRowIsPostedByAMoveAndDroppedWhenUntouched()
    {
        openWith("('A1','a',1,0,1),('B2','b',2,0,2)");
        TTable &t = store->TPersedian;
        t.first();
        t.edit();
        QCOMPARE(t.rowMark(0), RowMark::Editing);
        // An edit in which no field was set ends without a write, and the row can be edited again
        // afterwards.
        t.next(); // untouched: nothing written, still the old values
        t.first();
        t.edit();
        store->TPersedianNamaBarang->setText("new name");
        t.next();
        // A second store reads the tables for itself, so the new name is seen there only if the
        // move really wrote it.
        InventoryStore other(place->location());
        other.open();
        QCOMPARE(other.TPersedianNamaBarang->text(), QString("new name"));
    }

    void postFailureKeepsThePendingRow()
    {
        openWith({});
        // The database itself refuses negative prices, so the post fails in the write and not in a
        // check of the store. The second text does the same for a server.
        place->sql("tbpenerimaan_", "CREATE TRIGGER refuse BEFORE INSERT ON tbpenerimaan_ WHEN new.\"Harga\" < 0 "
                                    "BEGIN SELECT RAISE(ABORT, 'negative price refused'); END",
                   "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.\"Harga\" < 0 THEN "
                   "RAISE EXCEPTION 'negative price refused'; END IF; RETURN NEW; END$$; CREATE TRIGGER refuse BEFORE "
                   "INSERT ON tbpenerimaan_ FOR EACH ROW EXECUTE FUNCTION refuse()");
        store->close();
        store->open();
        TTable &t = store->TPenerimaan_;
        // The hook's change is made before the write fails, which lets the test see whether it is
        // kept with the pending row.
        t.beforePost = [&](TDataSet &) { store->TPenerimaan_TotalHarga->setNumber(-7); };
        // The table is in browse state, so there is no pending row to post, and the call throws.
        // This check has shown that already, so the try block after it just looks at the message.
        QVERIFY_THROWS_EXCEPTION(StoreError, t.post());
        try {
            t.post();
        } catch (const StoreError &e) {
            QCOMPARE(e.message(), QString("TPenerimaan_: Dataset not in edit or insert mode"));
        }
        t.insert();
        store->TPenerimaan_Harga->setNumber(-1);
        try {
            t.post();
            QFAIL("post went through");
        } catch (const StoreError &e) {
            QCOMPARE(e.message(), QString("negative price refused"));
        }
        // After a refused write the user must still find the row as typed, ready to be corrected
        // or cancelled. The record count leaves it out until it is posted.
        QCOMPARE(t.state(), DataSetState::Insert);
        QCOMPARE(store->TPenerimaan_Harga->number(), -1.0);
        QCOMPARE(store->TPenerimaan_TotalHarga->number(), -7.0); // the before-post change stays
        QCOMPARE(t.recordCount(), 0);
        t.cancel();
        QCOMPARE(t.displayRowCount(), 0);
    }

    // Inside a caller's write scope a failing post undoes its own change only: the rows posted
    // before it in the scope stay, and so does every row its statement touched before failing.
    void failedPostInsideAScopeUndoesOnlyItself_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("serverTrigger");
        QTest::addColumn<QString>("failingCode");
        QTest::newRow("duplicate key") << QString() << QString() << "A1";
        // In SQLite, RAISE(FAIL) stops the statement but keeps the changes it has already made, so
        // the -1 would stay in A1 unless the post undoes it itself. The duplicate key case has no
        // such leftover.
        QTest::newRow("trigger fails after a change")
            << "CREATE TRIGGER refuse BEFORE INSERT ON tbpersediaan WHEN new.\"Kode Barang\" = 'ZZ' BEGIN "
               "UPDATE tbpersediaan SET \"Stock Akhir\" = -1 WHERE \"Kode Barang\" = 'A1'; SELECT RAISE(FAIL, "
               "'refused'); END"
            << "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.\"Kode Barang\" = 'ZZ' "
               "THEN "
               "UPDATE tbpersediaan SET \"Stock Akhir\" = -1 WHERE \"Kode Barang\" = 'A1'; RAISE EXCEPTION 'refused'; "
               "END IF; RETURN NEW; END$$; CREATE TRIGGER refuse BEFORE INSERT ON tbpersediaan FOR EACH ROW EXECUTE "
               "FUNCTION refuse()"
            << "ZZ";
    }
    void failedPostInsideAScopeUndoesOnlyItself()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, serverTrigger);
        QFETCH(QString, failingCode);
        openWith("('A1','a',1,0,1)");
        if (!trigger.isEmpty()) {
            // The store is closed while the trigger is added and made afresh afterwards, so it
            // opens the table with the trigger in place.
            store.reset();
            place->sql("tbpersediaan", trigger, serverTrigger);
            store = std::make_unique<InventoryStore>(place->location());
            store->open();
        }
        TTable &t = store->TPersedian;
        {
            // The outer scope belongs to the caller. B2 is posted in it first, then the failing
            // row, and committing must still write B2.
            Engine::Transaction scope(store->engine);
            t.append();
            store->TPersedianKodeBarang->setText("B2");
            t.post();
            t.append();
            store->TPersedianKodeBarang->setText(failingCode);
            QVERIFY_THROWS_EXCEPTION(StoreError, t.post());
            // The failed row is still pending and has to be dropped before the scope is committed
            // and the table is read again.
            t.cancel();
            scope.commit();
        }
        t.refresh();
        QCOMPARE(codesInOrder(), QStringList({"A1", "B2"}));
        // Column 4 is the final stock. It must still be 1; a -1 here would be the trigger's change
        // left behind.
        QCOMPARE(t.displayText(0, 4), QString("1"));
    }

    void seeks_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("exactAt");   // current code after the exact seek
        QTest::addColumn<QString>("nearestAt"); // current code after the nearest seek
        const QString three = "('A1','a',1,0,1),('C3','c',3,0,3),('E5','e',5,0,5)";
        QTest::newRow("empty table") << QString() << "A1" << false << "" << "";
        QTest::newRow("exact found") << three << "C3" << true << "C3" << "C3";
        // "B" sorts between A1 and C3. The exact seek finds nothing and stays on A1, while the
        // nearest one goes on to the first code not below it, C3.
        QTest::newRow("not found, nearest after") << three << "B" << false << "A1" << "C3";
        // No code follows "ZZ", so the nearest seek ends on the last row.
        QTest::newRow("after every code") << three << "ZZ" << false << "A1" << "E5";
        QTest::newRow("empty text") << three << "" << false << "A1" << "A1";
        // The code column holds five characters, so a longer text is cut to that length before it
        // is compared: "ABCDEF" finds "ABCDE".
        QTest::newRow("cut to five characters") << "('A1','a',1,0,1),('ABCDE','x',1,0,1)"
                                                << "ABCDEF" << true << "ABCDE"
                                                << "ABCDE";
    }
    void seeks()
    {
        QFETCH(QString, rows);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, exactAt);
        QFETCH(QString, nearestAt);
        openWith(rows);
        TTable &t = store->TPersedian;
        t.first();
        QCOMPARE(t.findKey(text), found);
        QCOMPARE(code(), exactAt);
        // Back to the first row, so that the nearest seek does not start from where the exact one
        // ended.
        t.first();
        t.findNearest(text);
        QCOMPARE(code(), nearestAt);
        QCOMPARE(t.currentDisplayRow(), rows.isEmpty() ? -1 : codesInOrder().indexOf(nearestAt));
    }

    void exactSeekWithEmptyTextFindsTheEmptyCode()
    {
        openWith("('A1','a',1,0,1),('','blank',1,0,1)");
        // An empty text is a real key value. It is found when a row has an empty code, and fails
        // in the seeks above only because no row there has one.
        QVERIFY(store->TPersedian.findKey(""));
        QCOMPARE(store->TPersedianNamaBarang->text(), QString("blank"));
    }

    void seekWithoutIndexIsRefused()
    {
        place = std::make_unique<TestStore>();
        place->createAll();
        const QString columns =
            "\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), \"Banyak Barang Masuk\" DOUBLE "
            "PRECISION, \"Banyak Barang Keluar\" DOUBLE PRECISION, \"Stock Akhir\" DOUBLE PRECISION";
        // The file made by createAll has the key, so it is removed and the SQL after it builds a
        // new one without a key. On the server the table is dropped and made again instead.
        if (!TestStore::onServer())
            QFile::remove(path(place->path(), "tbpersediaan"));
        place->sql("tbpersediaan", "CREATE TABLE tbpersediaan (" + columns + ")",
                   "DROP TABLE tbpersediaan; CREATE TABLE tbpersediaan (" + columns
                       + ", rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE)");
        store = std::make_unique<InventoryStore>(place->location());
        store->open();
        for (bool nearest : {false, true}) {
            try {
                // Both branches of the conditional must be of type void, hence the cast on
                // findKey, which returns a bool.
                nearest ? store->TPersedian.findNearest("A") : (void)store->TPersedian.findKey("A");
                QFAIL("seek without index went through");
            } catch (const StoreError &e) {
                QCOMPARE(e.message(), QString("TPersedian: No index currently active"));
            }
        }
    }

    void insertPlacesTheRowBeforeTheCurrentOneUntilPosted()
    {
        openWith("('B2','b',2,0,2),('D4','d',4,0,4)",
                 "('A1','a','F1','s','2026-01-05',1,1,1),('B2','b','F2','s','2026-01-06',1,1,1)");
        TTable &stock = store->TPersedian;
        stock.last();
        stock.insert();
        // The new row takes the place of the current row D4, which moves down from 1 to 2 until
        // the row is posted or cancelled.
        QCOMPARE(stock.currentDisplayRow(), 1);
        QCOMPARE(stock.rowMark(1), RowMark::Inserting);
        QCOMPARE(stock.displayRowCount(), 3);
        QCOMPARE(codesInOrder(), QStringList({"B2", "", "D4"}));
        store->TPersedianKodeBarang->setText("Z9");
        stock.post();
        // The place shown while typing is temporary. Once posted, the row stands by its code: Z9
        // comes after D4.
        QCOMPARE(codesInOrder(), QStringList({"B2", "D4", "Z9"})); // at its key's place
        QCOMPARE(stock.currentDisplayRow(), 2);
        QCOMPARE(code(), QString("Z9"));

        TTable &history = store->TPenerimaan;
        history.first();
        history.insert();
        QCOMPARE(history.currentDisplayRow(), 0);
        store->TPenerimaanKodeBarang->setText("C3");
        history.post();
        // The history has no key to sort by, so a row that was pending at the top goes below the
        // two rows there when it is posted.
        QCOMPARE(history.currentDisplayRow(), 2); // a history row goes to the end
        QCOMPARE(history.displayText(2, 0), QString("C3"));
        QCOMPARE(store->TPenerimaanKodeBarang->text(), QString("C3"));
    }

    // A trigger in the file may change a row as it is written: after a post the views show
    // what the file keeps, not what was typed.
    void postedRowShowsWhatTheFileKeeps_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("edit") << false << QStringList({"b2"});
        QTest::newRow("insert") << true << QStringList({"B2", "c3"});
    }
    void postedRowShowsWhatTheFileKeeps()
    {
        QFETCH(bool, inserting);
        QFETCH(QStringList, codes);
        openWith("('B2','b',2,0,2)");
        // Closed before the triggers are made, then opened again, as a table that already has them
        // would be.
        store.reset();
        // Both events get a trigger that puts the code in small letters and the name in capitals.
        // On a file the insert trigger's own update may fire the update trigger too, which changes
        // nothing more, because applying the same change twice gives the same text.
        for (const char *event : {"INSERT", "UPDATE"})
            place->sql("tbpersediaan",
                       QStringLiteral("CREATE TRIGGER t_%1 AFTER %1 ON tbpersediaan BEGIN UPDATE tbpersediaan "
                                      "SET \"Kode Barang\" = lower(new.\"Kode Barang\"), \"Nama Barang\" = "
                                      "upper(new.\"Nama Barang\") WHERE rowid = new.rowid; END")
                           .arg(event),
                       QStringLiteral("CREATE OR REPLACE FUNCTION keep() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                                      "NEW.\"Kode Barang\" := lower(NEW.\"Kode Barang\"); NEW.\"Nama Barang\" := "
                                      "upper(NEW.\"Nama Barang\"); RETURN NEW; END$$; CREATE TRIGGER t_%1 BEFORE %1 ON "
                                      "tbpersediaan FOR EACH ROW EXECUTE FUNCTION keep()")
                           .arg(event));
        store = std::make_unique<InventoryStore>(place->location());
        store->open();
        TTable &t = store->TPersedian;
        if (inserting) {
            t.append();
            store->TPersedianKodeBarang->setText("C3");
        } else {
            t.edit();
        }
        store->TPersedianNamaBarang->setText("kain");
        t.post();
        QCOMPARE(codesInOrder(), codes);
        // The current row must be the one just posted although its code is no longer what was
        // typed: c3 in place of C3.
        QCOMPARE(code(), codes.back());
        QCOMPARE(store->TPersedianNamaBarang->text(), QString("KAIN"));
        QCOMPARE(t.displayText(t.currentDisplayRow(), 1), QString("KAIN"));
    }

    // A posted stock row takes its place among the rows already shown by the store's order of
    // codes, the order of their UTF-8 bytes: capitals before small letters, a character beyond
    // the Basic Multilingual Plane after every one within it, an empty code first; rows without
    // a code (a file made by another tool) before all that have one.
    void postedRowTakesItsPlaceByCode_data()
    {
        QTest::addColumn<QStringList>("codes"); // the rows there before; "NULL" for none
        QTest::addColumn<bool>("editFirst");    // the first row's code changed, else a row added
        QTest::addColumn<QString>("posted");
        QTest::addColumn<QStringList>("order"); // the codes shown after the post
        // This character shows a comparison by UTF-16 units to be wrong. Its first unit is D835,
        // below E000, but its UTF-8 form begins with F0, above the EE and EF of the two characters
        // in the next line, so it has to come last.
        const QString astral = QString::fromUcs4(U"\U0001D400");
        const QString privateUse = QString::fromUcs4(U"\uE000"), fullWidth = QString::fromUcs4(U"\uFF21");
        QTest::newRow("capital among small letters") << QStringList{"a", "b", "B"} << false << "C"
                                                     << QStringList{"B", "C", "a", "b"};
        QTest::newRow("small letter after every capital") << QStringList{"A", "Z"} << false << "b"
                                                          << QStringList{"A", "Z", "b"};
        // Codes that differ only in case are different keys. "AB" is bytes 41 42 and "ab" is 61
        // 62, so the changed row stays first.
        QTest::newRow("same letters, other case") << QStringList{"Ab", "ab"} << true << "AB"
                                                  << QStringList{"AB", "ab"};
        QTest::newRow("beyond the plane after its end") << QStringList{privateUse, fullWidth} << false << astral
                                                        << QStringList{privateUse, fullWidth, astral};
        QTest::newRow("within the plane before beyond it") << QStringList{astral} << false << fullWidth
                                                           << QStringList{fullWidth, astral};
        QTest::newRow("after an empty code") << QStringList{"", "B"} << false << "A" << QStringList{"", "A", "B"};
        // The row with the empty code stood first; given "C" it has to move behind "B".
        QTest::newRow("code given to the empty one") << QStringList{"", "B"} << true << "C" << QStringList{"B", "C"};
        // Rows without a code show as empty text, yet the new row goes after both of them and
        // before B.
        QTest::newRow("after rows without a code") << QStringList{"NULL", "NULL", "B"} << false << "A"
                                                   << QStringList{"", "", "A", "B"};
    }
    void postedRowTakesItsPlaceByCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, editFirst);
        QFETCH(QString, posted);
        QFETCH(QStringList, order);
        QStringList values;
        // NULL goes into the SQL without quotes, since in quotes it would be a code of four
        // letters.
        for (const QString &c : codes)
            values << (c == "NULL" ? c : "'" + c + "'") + ",'n',0,0,0";
        if (codes.contains("NULL")) {
            if (TestStore::onServer())
                QSKIP("the server's stock key is NOT NULL");
            place = std::make_unique<TestStore>();
            place->createAll();
            // A file made by another tool, whose key takes NULL.
            place->sql("tbpersediaan",
                       "DROP TABLE tbpersediaan; CREATE TABLE tbpersediaan (\"Kode Barang\" VARCHAR(5) "
                       "PRIMARY KEY, \"Nama Barang\" VARCHAR(20), \"Banyak Barang Masuk\" DOUBLE, "
                       "\"Banyak Barang Keluar\" DOUBLE, \"Stock Akhir\" DOUBLE); INSERT INTO tbpersediaan "
                       "VALUES ("
                           + values.join("),(") + ")");
            store = std::make_unique<InventoryStore>(place->location());
            store->open();
        } else {
            openWith("(" + values.join("),(") + ")");
        }
        TTable &t = store->TPersedian;
        codesInOrder(); // every row shown before the post, so the post places the row among them
        if (editFirst) {
            t.first();
            t.edit();
        } else {
            t.append();
        }
        store->TPersedianKodeBarang->setText(posted);
        t.post();
        QCOMPARE(codesInOrder(), order);
        // Looks from the end, which gives the posted row's place even if the same text stood
        // earlier in the list.
        QCOMPARE(t.currentDisplayRow(), int(order.lastIndexOf(posted)));
        // The place chosen by the post and the order the database gives on a fresh read must be
        // the same, or the row would jump at the next refresh.
        t.refresh(); // as the store reads them afresh
        QCOMPARE(codesInOrder(), order);
    }

    void editChangingTheKeyMovesTheRow()
    {
        openWith("('B2','b',2,0,2),('D4','d',4,0,4),('F6','f',6,0,6)");
        TTable &t = store->TPersedian;
        t.first();
        t.edit();
        // B2 becomes E5 and goes from place 0 to place 1, between D4 and F6, and the cursor goes
        // with it.
        store->TPersedianKodeBarang->setText("E5");
        t.post();
        QCOMPARE(codesInOrder(), QStringList({"D4", "E5", "F6"}));
        QCOMPARE(t.currentDisplayRow(), 1);
    }

    void cancelDropsThePendingRow()
    {
        openWith("('B2','b',2,0,2),('D4','d',4,0,4)");
        TTable &t = store->TPersedian;
        t.last();
        t.edit();
        store->TPersedianNamaBarang->setText("changed");
        t.cancel();
        // The typed name is dropped and the stored one is back without a refresh.
        QCOMPARE(store->TPersedianNamaBarang->text(), QString("d"));
        t.insert();
        store->TPersedianKodeBarang->setText("C3");
        t.cancel();
        QCOMPARE(codesInOrder(), QStringList({"B2", "D4"}));
        // Dropping a new row brings the cursor back to the row it was inserted before.
        QCOMPARE(code(), QString("D4"));
    }

    void deleteRemovesTheCurrentRow()
    {
        openWith("('B2','b',2,0,2),('D4','d',4,0,4),('F6','f',6,0,6)");
        TTable &t = store->TPersedian;
        t.last();
        // There is no row after F6, so the cursor falls back to the new last row, D4.
        t.deleteRecord();
        QCOMPARE(codesInOrder(), QStringList({"B2", "D4"}));
        QCOMPARE(code(), QString("D4"));
        t.first();
        // Deleting B2 makes the following row, D4, current, so the second call deletes that one
        // and the table is empty. A third call has nothing to delete and throws.
        t.deleteRecord();
        t.deleteRecord();
        QCOMPARE(t.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(StoreError, t.deleteRecord());
        InventoryStore other(place->location());
        other.open();
        QCOMPARE(other.TPersedian.recordCount(), 0);
    }

    void refreshShowsWhatOthersChangedAndKeepsTheRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("current");
        // The cursor stays with its record and not with its place: D4 moves from 1 to 2 and is
        // still current.
        QTest::newRow("row added") << "INSERT INTO tbpersediaan VALUES ('A0','x',0,0,0)"
                                   << QStringList{"A0", "B2", "D4", "F6"} << "D4";
        // When the current row is gone, the one that followed it becomes current. If none follows,
        // as in the next case, it is the last row left.
        QTest::newRow("current row removed")
            << "DELETE FROM tbpersediaan WHERE \"Kode Barang\"='D4'" << QStringList{"B2", "F6"} << "F6";
        QTest::newRow("last row removed while current")
            << "DELETE FROM tbpersediaan WHERE \"Kode Barang\" IN ('D4','F6')" << QStringList{"B2"} << "B2";
    }
    void refreshShowsWhatOthersChangedAndKeepsTheRow()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, codes);
        QFETCH(QString, current);
        openWith("('B2','b',2,0,2),('D4','d',4,0,4),('F6','f',6,0,6)");
        TTable &t = store->TPersedian;
        t.first();
        t.next();
        place->sql("tbpersediaan", change);
        t.refresh();
        QCOMPARE(codesInOrder(), codes);
        QCOMPARE(code(), current);
    }

    // A table of files longer than a screen opens on its first rows and is counted apart (the
    // server keeps its count itself; a short file is counted at once, here any file but one
    // case's): moves among those rows need no count, what needs it waits for it, and it is
    // exact whatever happened meanwhile.
    void longTableIsCountedApart_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("lastCode");
        QTest::addColumn<bool>("shortFile");
        QTest::newRow("the count arrives") << "wait" << 100 << 0 << "K099" << false;
        QTest::newRow("to the last row") << "last" << 100 << 99 << "K099" << false;
        QTest::newRow("a move past the rows read") << "moveBy 60" << 100 << 60 << "K099" << false;
        QTest::newRow("another copy appends meanwhile") << "other" << 105 << 0 << "K104" << false;
        QTest::newRow("a row of ours appended") << "append" << 101 << 100 << "K999" << false;
        QTest::newRow("a short file, counted at once") << "last" << 100 << 99 << "K099" << true;
    }
    void longTableIsCountedApart()
    {
        QFETCH(QString, step);
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(QString, lastCode);
        QFETCH(bool, shortFile);
        // Builds rows for the codes from `from` up to but not including `to`, padded to three
        // digits so that their text order is their number order: K000 to K099 for 0 and 100.
        auto stockRows = [](int from, int to) {
            QStringList rows;
            for (int i = from; i < to; ++i)
                rows << QString("('K%1','n',1,0,1)").arg(i, 3, 10, QChar(u'0'));
            return rows.join(u',');
        };
        openWith(stockRows(0, 100));
        StoreLocation at = place->location();
        // With a limit of 0 bytes a file of any size counts as long, so a hundred rows are enough
        // to test the separate count.
        if (!shortFile)
            at.countApartFromBytes = 0;
        store = std::make_unique<InventoryStore>(at);
        store->open();
        const bool countedAtOnce = TestStore::onServer() || shortFile;
        TTable &t = store->TPersedian;
        // Watches for the notice that the count has arrived; it is set up before any events can be
        // handled.
        QSignalSpy counted(&store->DataSource1, &TDataSource::rowsCounted);
        QCOMPARE(t.rowsCounted(), countedAtOnce);
        QCOMPARE(t.displayText(0, 0), QString("K000"));
        t.moveBy(10);
        t.next();
        QCOMPARE(code(), QString("K011"));
        // Before the count the table knows of 40 rows, enough for the moves to row 11 above, and
        // those moves must not have brought the count about.
        QCOMPARE(t.displayRowsSoFar(), countedAtOnce ? 100 : 40);
        QCOMPARE(t.rowsCounted(), countedAtOnce);
        // Back to row 0, so the places expected in the data are counted from there: "moveBy 60"
        // ends on row 60.
        t.first();

        if (step == "wait") {
            // Waits with the event loop running, since the count comes from outside this call. A
            // table counted at opening has nothing to announce, so it gives no notice.
            QTRY_VERIFY(t.rowsCounted());
            QCOMPARE(counted.count(), countedAtOnce ? 0 : 1);
        } else if (step == "last") {
            t.last();
            QVERIFY(t.eof());
        } else if (step.startsWith("moveBy ")) {
            t.moveBy(step.mid(7).toInt());
        } else if (step == "other") {
            place->sql("tbpersediaan", "INSERT INTO tbpersediaan VALUES " + stockRows(100, 105));
        } else if (step == "append") {
            // The code K999 sorts last, so the posted row stands at 100 behind the hundred others.
            // The place is right only if the count is complete by then.
            t.append();
            store->TPersedianKodeBarang->setText("K999");
            t.post();
        }
        // A server's notice of another copy's commit comes a moment later.
        QTRY_COMPARE(t.displayRowCount(), count);
        QVERIFY(t.rowsCounted());
        QCOMPARE(t.recordCount(), count);
        QCOMPARE(t.currentDisplayRow(), current);
        QCOMPARE(t.displayText(count - 1, 0), lastCode);
        // A row from the middle, beyond the 40 known at first, shows that the places are right
        // between the ends too.
        QCOMPARE(t.displayText(50, 0), QString("K050"));
    }

    void anotherCopysChangeShowsAtTheNextRead_data()
    {
        QTest::addColumn<bool>("walFirst");
        QTest::newRow("same size, at once") << false;
        // In WAL mode the header's change counter is not kept up; the change must show all the same.
        QTest::newRow("file switched to WAL by another tool") << true;
    }
    void anotherCopysChangeShowsAtTheNextRead()
    {
        QFETCH(bool, walFirst);
        openWith("('B2','b',2,0,2)");
        TTable &t = store->TPersedian;
        if (walFirst && TestStore::onServer())
            QSKIP("a file's journal mode");
        // Switched while the store has the file open, so the store must notice later changes in a
        // journal mode it did not start with.
        if (walFirst)
            place->sql("tbpersediaan", "PRAGMA journal_mode=WAL");
        // The old value is read first, so the table has something in memory that it must not show
        // again after the change.
        QCOMPARE(t.displayText(0, 1), QString("b"));
        place->sql("tbpersediaan", "UPDATE tbpersediaan SET \"Nama Barang\"='renamed'");
        // A server's notice of the commit comes over the connection a moment later: the change
        // shows at the first read after it has come.
        QTRY_COMPARE(t.displayText(0, 1), QString("renamed"));
    }

    // Each change is told as the rows it touched, so a grid redraws those and lays out nothing.
    void bindingObjectIsToldOfEveryChange()
    {
        openWith("('B2','b',2,0,2),('D4','d',4,0,4),('F6','f',6,0,6)");
        TTable &t = store->TPersedian;
        QStringList told;
        TDataSource &s = store->DataSource1;
        QObject listener; // lives as long as `told`
        connect(&s, &TDataSource::dataSetChanged, &listener, [&] { told << "reset"; });
        connect(&s, &TDataSource::rowsInserted, &listener,
                [&](int f, int n) { told << QString("+%1:%2").arg(f).arg(n); });
        connect(&s, &TDataSource::rowsRemoved, &listener,
                [&](int f, int n) { told << QString("-%1:%2").arg(f).arg(n); });
        connect(&s, &TDataSource::rowsChanged, &listener,
                [&](int f, int l) { told << QString("~%1-%2").arg(f).arg(l); });
        connect(&s, &TDataSource::currentRowChanged, &listener,
                [&] { told << QString("@%1").arg(t.currentDisplayRow()); });
        connect(&s, &TDataSource::stateChanged, &listener, [&] { told << "state"; });
        // Returns what was told since the last call as one line and empties the list, so each
        // check sees the signals of its own step, in their order.
        auto take = [&] { const QString out = told.join(u' '); told.clear(); return out; };

        t.next();
        QCOMPARE(take(), QString("@1"));
        t.edit();
        QCOMPARE(take(), QString("~1-1 state"));
        store->TPersedianNamaBarang->setText("x");
        QCOMPARE(take(), QString("~1-1"));
        t.post();
        QCOMPARE(take(), QString("~1-1 @1 state"));
        t.insert();
        // The new row appears at place 1, where the current row D4 stood, and the cursor is on it.
        QCOMPARE(take(), QString("+1:1 @1 state"));
        t.cancel();
        QCOMPARE(take(), QString("-1:1 @1 state"));
        // A new row posted at its place in the key order: the rows between moved by one.
        t.insert();
        take();
        // The editor's text is written by the hook before the row is posted.
        store->DataSource1.updateData = [this] { store->TPersedianKodeBarang->setText("E5"); };
        t.post();
        // Removed at once; left in place it would run at the next post and write E5 over that
        // row's code.
        store->DataSource1.updateData = nullptr;
        // The first notice comes from the hook setting the code. Then the pending row at 1 becomes
        // the record at 2: D4 and E5 change places, so rows 1 to 2 are redrawn and no row is
        // inserted or removed.
        QCOMPARE(take(), QString("~1-1 ~1-2 @2 state"));
        QCOMPARE(codesInOrder(), QStringList({"B2", "D4", "E5", "F6"}));
        // An edit that moves the row in the order.
        t.first();
        t.edit();
        store->TPersedianKodeBarang->setText("G7");
        take();
        t.post();
        // The row goes from place 0 to the end at 3 and the three others move up, so all four are
        // redrawn.
        QCOMPARE(take(), QString("~0-3 @3 state"));
        t.deleteRecord();
        QCOMPARE(take(), QString("-3:1 @2"));
        t.refresh();
        // A refresh may have changed anything, so here the views are told to start over, and then
        // where the current row stands.
        QCOMPARE(take(), QString("reset @2"));
        QCOMPARE(codesInOrder(), QStringList({"D4", "E5", "F6"}));
    }

    void gridReadsTheEndOfABigTableWithoutReadingItAll()
    {
        openWith({});
        // The price holds the running number from 1, so the row at display place r has the price r
        // + 1. The checks below use that to tell whether the right row was read.
        place->sql("tbpenerimaan", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                   "INSERT INTO tbpenerimaan (\"Kode Barang\", \"Harga\") "
                                   "SELECT substr(CAST(100000 + i % 100000 AS TEXT), 2), i FROM n");
        TTable &t = store->TPenerimaan;
        t.refresh();
        QCOMPARE(t.recordCount(), 200000);
        t.last();
        // The last place is 199999 and its price 200000.
        QCOMPARE(t.displayText(199999, 6), QString("200000"));
        t.moveTo(100000);
        QCOMPARE(store->TPenerimaanHarga->text(), QString("100001"));
        for (int row = 100000; row > 99000; --row) // scrolling up from there steps backwards
            QCOMPARE(t.displayValue(row, 6).toInt(), row + 1);
        // Reaching the end, jumping to the middle and scrolling back over 1000 rows may fetch a
        // few thousand rows, but not the 200,000 in the table.
        QVERIFY2(t.rowsFetched() < 5000, qPrintable(QString::number(t.rowsFetched())));
        t.append();
        store->TPenerimaanHarga->setNumber(-1);
        t.post();
        QCOMPARE(t.currentDisplayRow(), 200000);
        QCOMPARE(t.displayText(200000, 6), QString("-1"));
        QVERIFY2(t.rowsFetched() < 5000, qPrintable(QString::number(t.rowsFetched())));
    }

    // Inside a write scope reads are spared where no other copy can have changed the rows (a
    // sought row is not read again by the edit, the posting marks are read by the block); what
    // this store wrote meanwhile, or rolled back, must still be read as it now stands.
    void readsInAWriteScopeFollowOurOwnWritesAndRollbacks()
    {
        openWith("('A1','a',1,0,1),('B2','b',2,0,2)");
        // Every third of the 600 rows gets the mark, which makes 200 marked rows. The first row is
        // not among them, and the rollback check below needs that.
        place->sql("tbpenerimaan_", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                                    "INSERT INTO tbpenerimaan_ (\"Kode Barang\", \"Diposting\") "
                                    "SELECT 'A1', CASE WHEN i % 3 = 0 THEN 1 END FROM n",
                   "INSERT INTO tbpenerimaan_ (\"Kode Barang\", \"Diposting\") "
                   "SELECT 'A1', CASE WHEN i % 3 = 0 THEN 1 END FROM generate_series(1, 600) AS i");
        TTable &entry = store->TPenerimaan_;
        TTable &stock = store->TPersedian;
        // The rows were added beside the store, so the table is read afresh before the scope
        // begins.
        entry.refresh();

        Engine::Transaction save(store->engine);
        QVERIFY(stock.findKey("B2"));
        store->SPenerimaan.clearSql();
        store->SPenerimaan.addSql("DELETE FROM tbpersediaan WHERE \"Kode Barang\" = 'B2'");
        // The row is deleted by the store's own statement, not through the table object. The seek
        // has just read the row, but the edit may not rely on that reading.
        store->SPenerimaan.run();
        try {
            stock.edit();
            QFAIL("a row deleted since the seek was put in edit");
        } catch (const StoreError &e) {
            QVERIFY2(e.message().contains("Record has been deleted by another user."), qPrintable(e.message()));
        }

        int posted = 0;
        // Walks the whole table, so the marks are checked across several hundred rows and not just
        // near the first one.
        for (entry.first(); !entry.eof(); entry.next())
            posted += entry.isPosted() ? 1 : 0;
        QCOMPARE(posted, 200);
        entry.first();
        {
            // An inner scope that is left without a commit, so the mark is undone while the outer
            // scope goes on.
            Engine::Transaction row(store->engine, Engine::Transaction::OnFailure::UndoScope);
            entry.markPosted();
            QVERIFY(entry.isPosted());
        } // rolled back
        // The mark the table saw within the inner scope must be forgotten together with the
        // rollback, or the row would be taken for posted.
        QVERIFY(!entry.isPosted());
        save.commit();
    }

    // On a server a trigger of the user's on one table may change another: the stock row a seek
    // read must be read again by the edit after a history row is written (an issue's order).
    void editAfterATriggerOnAnotherTableReadsTheRowAgain()
    {
        openWith("('A1','a',1,0,1)");
        if (TestStore::onServer()) {
            // The store is closed while the trigger is made. On files this part is left out, and
            // the test then shows that the seek and edit around a history post give the plain
            // value.
            store.reset();
            place->sql("tbpenerimaan", {},
                       "CREATE FUNCTION raise_stock() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN UPDATE tbpersediaan "
                       "SET \"Stock Akhir\" = \"Stock Akhir\" + 100 WHERE \"Kode Barang\" = NEW.\"Kode Barang\"; "
                       "RETURN NEW; END$$; CREATE TRIGGER raise_stock AFTER INSERT ON tbpenerimaan FOR EACH ROW "
                       "EXECUTE FUNCTION raise_stock()");
            store = std::make_unique<InventoryStore>(place->location());
            store->open();
        }
        Engine::Transaction save(store->engine);
        QVERIFY(store->TPersedian.findKey("A1"));
        store->TPenerimaan.append();
        store->TPenerimaanKodeBarang->setText("A1");
        store->TPenerimaan.post();
        store->TPersedian.edit();
        // On the server the trigger has added 100 to the 1 that the seek read. An edit starting
        // from the old reading would later write the stock without that change.
        QCOMPARE(store->TPersedianStockAkhir->number(), TestStore::onServer() ? 101.0 : 1.0);
        // Ends the edit without a write, so the scope is committed with the history row alone.
        store->TPersedian.cancel();
        save.commit();
    }

    // What lets a Save skip its walk, and what the tool reports: the rows without the mark, as
    // isPosted reads the mark.
    void unpostedRowsReadTheMarksAsIsPostedDoes_data()
    {
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<int>("unposted");
        QTest::newRow("no rows") << QStringList() << 0;
        QTest::newRow("none marked") << QStringList{"NULL", "NULL"} << 2;
        // A mark of 0 counts as not posted, like no mark at all.
        QTest::newRow("one left at 0") << QStringList{"1", "0"} << 1;
        QTest::newRow("all marked") << QStringList{"1", "1"} << 0;
        // Any value other than 0 counts as posted, so of these four rows the ones with 0 and NULL
        // are left.
        QTest::newRow("marked among unmarked") << QStringList{"0", "1", "NULL", "7"} << 2;
    }
    void unpostedRowsReadTheMarksAsIsPostedDoes()
    {
        QFETCH(QStringList, marks);
        QFETCH(int, unposted);
        openWith({});
        for (const QString &mark : marks)
            place->sql("tbpenerimaan_",
                       "INSERT INTO tbpenerimaan_ (\"Kode Barang\", \"Diposting\") VALUES ('A1', " + mark + ")");
        TTable &entry = store->TPenerimaan_;
        entry.refresh();
        // The quick question, the count and the row-by-row walk below must agree; if they
        // differed, a Save could skip rows that still need posting.
        QCOMPARE(entry.hasUnposted(), unposted > 0);
        QCOMPARE(entry.unpostedCount(), qint64(unposted));
        int walked = 0;
        for (entry.first(); !entry.eof(); entry.next())
            walked += entry.isPosted() ? 0 : 1;
        QCOMPARE(walked, unposted);
    }

    // A seek to a row far from the rows read so far, then the work a posting does with it: the
    // row's place must come out right whenever it is needed, before or after a post.
    void workOnASoughtRow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("codeAfter");
        QTest::addColumn<int>("rowAfter");
        QTest::newRow("next") << "next" << "01501" << 1501;
        QTest::newRow("prior") << "prior" << "01499" << 1499;
        QTest::newRow("edit a value, post, next") << "edit value" << "01501" << 1501;
        QTest::newRow("edit the key to the end") << "edit key" << "99999" << 1999;
        QTest::newRow("delete") << "delete" << "01501" << 1500;
        QTest::newRow("insert before it") << "insert" << "" << 1500;
    }
    void workOnASoughtRow()
    {
        QFETCH(QString, action);
        QFETCH(QString, codeAfter);
        QFETCH(int, rowAfter);
        openWith({});
        // The codes run from 00000 to 01999, so a code read as a number is the row's place before
        // any change.
        place->sql("tbpersediaan",
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                   "INSERT INTO tbpersediaan SELECT substr(CAST(100000 + i AS TEXT), 2), 'item', i, 0, i FROM n");
        TTable &t = store->TPersedian;
        t.refresh();
        // Reads the top of the table first, so that the rows known so far lie far from the one
        // sought next.
        QCOMPARE(t.displayText(0, 0), QString("00000"));
        QVERIFY(t.findKey("01500"));
        QCOMPARE(store->TPersedianStockAkhir->number(), 1500.0);
        if (action == "next") {
            t.next();
        } else if (action == "prior") {
            t.prior();
        } else if (action == "edit value" || action == "edit key") {
            t.edit();
            if (action == "edit key")
                store->TPersedianKodeBarang->setText("99999");
            else
                store->TPersedianStockAkhir->setNumber(-1);
            t.post();
            if (action == "edit value") {
                QCOMPARE(t.displayText(1500, 4), QString("-1"));
                // Called after the post to show that the cursor still stands on the edited row:
                // the move must reach 01501.
                t.next();
            }
        } else if (action == "delete") {
            t.deleteRecord();
        } else {
            // The pending row takes place 1500 with an empty code and pushes 01500 down to 1501.
            t.insert();
        }
        QCOMPARE(code(), codeAfter);
        QCOMPARE(t.currentDisplayRow(), rowAfter);
        const int rows = t.displayRowCount();
        QCOMPARE(rows, action == "delete" ? 1999 : action == "insert" ? 2001 : 2000);
        if (action == "insert") { // the new row shows at its place, the others around it
            QCOMPARE(t.displayText(1499, 0), QString("01499"));
            QCOMPARE(t.displayText(1501, 0), QString("01500"));
        } else {
            // Codes that rise strictly from one row to the next show that no row is doubled or out
            // of order around the place that changed.
            for (int row = 1495; row < 1505; ++row) // the rows around keep their order and places
                QVERIFY(t.displayText(row, 0) < t.displayText(row + 1, 0));
        }
        // After a delete the last place is 1998, and with the pending row it is 2000, but the code
        // there stays 01999. Only the changed key puts another row at the end.
        QCOMPARE(t.displayText(rows - 1, 0), action == "edit key" ? QString("99999") : QString("01999"));
    }

    void historyRowsAtExtremeRowids_data()
    {
        constexpr qint64 min = std::numeric_limits<qint64>::min(), max = std::numeric_limits<qint64>::max();
        QTest::addColumn<QList<qint64>>("rowids");
        // The distance between the smallest and the largest rowid does not fit in 64 signed bits,
        // so a place worked out by plain subtraction would overflow.
        QTest::newRow("both ends") << QList<qint64>{min, 0, max};
        QTest::newRow("across zero") << QList<qint64>{-1, 0, 1};
        QTest::newRow("the smallest") << QList<qint64>{min, min + 1};
        QTest::newRow("the largest") << QList<qint64>{max - 1, max};
    }
    void historyRowsAtExtremeRowids()
    {
        QFETCH(QList<qint64>, rowids);
        if (TestStore::onServer())
            QSKIP("the server gives every row its key itself");
        openWith({});
        QStringList expected;
        for (const qint64 rowid : rowids) {
            // The invoice texts are numbered in the order of the data, and the table shows its
            // rows by rowid, so the rowids of a case must be listed in rising order.
            expected << QStringLiteral("F%1").arg(expected.size());
            place->sql("tbpenerimaan",
                       QStringLiteral("INSERT INTO tbpenerimaan (rowid, \"No.Faktur\") VALUES (%1, '%2')")
                           .arg(rowid)
                           .arg(expected.last()));
        }
        TTable &t = store->TPenerimaan;
        t.refresh();
        auto texts = [&t] {
            QStringList all;
            // Reads from the last row to the first, so each row is found by its place and not by
            // stepping on from the one before it.
            for (int row = t.displayRowCount() - 1; row >= 0; --row) // from the end: no neighbour read first
                all.prepend(t.displayText(row, 2));
            return all;
        };
        QCOMPARE(texts(), expected);
        t.last();
        QCOMPARE(store->TPenerimaanNoFaktur->text(), expected.last());
        // After the largest rowid SQLite picks a free one of its own choosing.
        t.append();
        store->TPenerimaanNoFaktur->setText("new");
        t.post();
        QCOMPARE(t.recordCount(), int(rowids.size()) + 1);
        QCOMPARE(texts().count("new"), 1);
        t.refresh();
        // A fresh read must also show the row once, wherever its rowid has put it.
        QCOMPARE(texts().count("new"), 1);
    }

    void keyedBigTableFindsPositionsWithoutReadingItAll()
    {
        openWith({});
        // The codes 00000 to 99999 are also the places of the rows, so an expected place can be
        // read from the code.
        place->sql("tbpersediaan",
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                   "INSERT INTO tbpersediaan SELECT substr(CAST(100000 + i AS TEXT), 2), 'item', i, 0, i FROM n");
        TTable &t = store->TPersedian;
        t.refresh();
        QVERIFY(t.findKey("54321"));
        QCOMPARE(t.currentDisplayRow(), 54321);
        QCOMPARE(t.displayText(54322, 0), QString("54322"));
        // The first code not below "7" is 70000.
        t.findNearest("7");
        QCOMPARE(t.currentDisplayRow(), 70000);
        t.insert();
        // A code that is the beginning of another sorts before it, so "123" takes place 12300 and
        // moves all codes from 12300 on down by one.
        store->TPersedianKodeBarang->setText("123"); // sorts between "12299" and "12300"
        t.post();
        QCOMPARE(t.currentDisplayRow(), 12300);
        QVERIFY(t.findKey("99999"));
        // One row was inserted before it, so the last code stands at 100000 and no longer at
        // 99999.
        QCOMPARE(t.currentDisplayRow(), 100000);
        t.first();
        t.deleteRecord();
        QVERIFY(t.findKey("54321"));
        // The insert at 12300 added one row before this code and deleting the first row took one
        // away, so it is back at its old place.
        QCOMPARE(t.currentDisplayRow(), 54321);
        QCOMPARE(t.displayText(54320, 0), QString("54320"));
        // All these places have to be found with fewer than 5000 of the 100,000 rows fetched;
        // reading the table through to count them would go over this at once.
        QVERIFY2(t.rowsFetched() < 5000, qPrintable(QString::number(t.rowsFetched())));
    }
};

// These tests need an event loop for the waits and signals but no windows or fonts, so a main
// function without a GUI is enough.
QTEST_GUILESS_MAIN(TestCursor)
#include "tst_cursor.moc"
