// Save of 10^3, 10^4 and 10^5 receipt entry rows against 10^5 items and 10^6 history rows,
// beside the same writes issued straight on SQLite: one transaction, a savepoint per row, a
// seek, a stock update, a history insert and the posting mark per row, then the clear-down of
// the posted rows; every statement prepared once. Both sides open their files before the clock
// starts, as the program has when the user presses Save, and both clear down inside it.
// Runs of the two sides alternate, each from a fresh copy of the same files.
#include "BenchSupport.h"
#include "InventoryStore.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <sqlite3.h>
#include <thread>

using namespace BenchSupport;

namespace {

// The straight side: its connection and files are open before the clock starts.
class StraightSave {
public:
    // The stock file is opened as main and the history and entry files are attached under their
    // own file names, so one connection and one transaction reach all three, and the SQL in save()
    // can qualify each table by its file.
    explicit StraightSave(const QString &dir)
    {
        sqlite3_open_v2(QDir(dir).filePath("tbpersediaan.db").toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE,
                        nullptr);
        sqlite3_busy_timeout(m_db, 5000);
        for (const char *t : {"tbpenerimaan", "tbpenerimaan_"})
            sqlite3_exec(m_db,
                         QStringLiteral("ATTACH '%1' AS %2").arg(QDir(dir).filePath(QString(t) + ".db"), t).toUtf8(),
                         nullptr, nullptr, nullptr);
        // Reading the schemas now, as the program's open does.
        sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master; SELECT count(*) FROM tbpenerimaan.sqlite_master; "
                           "SELECT count(*) FROM tbpenerimaan_.sqlite_master", nullptr, nullptr, nullptr);
    }
    ~StraightSave() { sqlite3_close(m_db); }

    // The timed part: statements are prepared here, once for the whole Save.
    void save()
    {
        // Rows are marked while this cursor is still walking them. The mark leaves the rowid
        // alone, so a row keeps its place in the order and is met once.
        sqlite3_stmt *entries =
            prepare("SELECT rowid, \"Kode Barang\", \"Banyak Barang Masuk\" FROM tbpenerimaan_.tbpenerimaan_ "
                    "WHERE \"Diposting\" IS NULL ORDER BY rowid");
        // The rowid is fetched along with the two totals so that the update can address the row
        // directly instead of searching by code again.
        sqlite3_stmt *seek = prepare("SELECT rowid, \"Banyak Barang Masuk\", \"Stock Akhir\" FROM main.tbpersediaan "
                                     "WHERE \"Kode Barang\" = ?");
        sqlite3_stmt *update =
            prepare("UPDATE main.tbpersediaan SET \"Nama Barang\" = 'Barang', \"Banyak Barang Masuk\" = ?, "
                    "\"Stock Akhir\" = ? WHERE rowid = ?");
        // The copy happens inside SQLite, so the row's values never pass through this program.
        // There is no target column list: the eight selected columns must match the history table
        // in number and order, and "Diposting" stays behind.
        sqlite3_stmt *insert =
            prepare("INSERT INTO tbpenerimaan.tbpenerimaan SELECT \"Kode Barang\", \"Nama Barang\", "
                    "\"No.Faktur\", \"Nama Suplier\", \"Tgl.Penerimaan\", \"Banyak Barang Masuk\", \"Harga\", "
                    "\"Total Harga\" FROM tbpenerimaan_.tbpenerimaan_ WHERE rowid = ?");
        sqlite3_stmt *mark = prepare("UPDATE tbpenerimaan_.tbpenerimaan_ SET \"Diposting\" = 1 WHERE rowid = ?");
        // IMMEDIATE takes the write lock at the start, not at the first update, so any wait for
        // another writer comes before a row is read.
        sqlite3_stmt *begin = prepare("BEGIN IMMEDIATE"), *commit = prepare("COMMIT");
        // The name r can be reused because each savepoint is released before the next one opens.
        // Releasing it only folds the row into the outer transaction; the commit comes once, after
        // the last row.
        sqlite3_stmt *savepoint = prepare("SAVEPOINT r"), *release = prepare("RELEASE r");
        sqlite3_stmt *clearDown = prepare("DELETE FROM tbpenerimaan_.tbpenerimaan_ WHERE \"Diposting\" = 1");
        run(begin);
        while (sqlite3_step(entries) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(entries, 0);
            const double quantity = sqlite3_column_double(entries, 2);
            run(savepoint);
            // SQLITE_TRANSIENT makes SQLite copy the code, since the column's pointer belongs to
            // the entries cursor and dies at its next step.
            sqlite3_bind_text(seek, 1, reinterpret_cast<const char *>(sqlite3_column_text(entries, 1)),
                              sqlite3_column_bytes(entries, 1), SQLITE_TRANSIENT);
            // A code without a stock row skips the update, but its history row and mark are still
            // written. With 5 in stock and an entry of 3, the update binds 8.
            if (sqlite3_step(seek) == SQLITE_ROW) {
                sqlite3_bind_double(update, 1, sqlite3_column_double(seek, 1) + quantity);
                sqlite3_bind_double(update, 2, sqlite3_column_double(seek, 2) + quantity);
                sqlite3_bind_int64(update, 3, sqlite3_column_int64(seek, 0));
                run(update);
            }
            // The reset must follow the reads of seek's columns and precede the next bind, which
            // SQLite refuses on a statement still in progress.
            sqlite3_reset(seek);
            sqlite3_bind_int64(insert, 1, rowid);
            run(insert);
            sqlite3_bind_int64(mark, 1, rowid);
            run(mark);
            run(release);
        }
        run(commit);
        // This delete is a transaction of its own. If the run stopped between the two, the rows
        // would stay marked, and the IS NULL filter would keep them from being posted twice.
        run(clearDown);
        // sqlite3_close in the destructor refuses to close while statements are open, so all of
        // them are finalized here.
        for (sqlite3_stmt *st : {entries, seek, update, insert, mark, begin, commit, savepoint, release, clearDown})
            sqlite3_finalize(st);
    }

private:
    sqlite3 *m_db = nullptr;

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
            fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(m_db));
            exit(1);
        }
        return st;
    }
    // Only for statements that yield no rows: a SELECT would return SQLITE_ROW and end the
    // program. The reset makes the statement ready for its next bind and step.
    void run(sqlite3_stmt *st)
    {
        if (sqlite3_step(st) != SQLITE_DONE) {
            fprintf(stderr, "%s: %s\n", sqlite3_sql(st), sqlite3_errmsg(m_db));
            exit(1);
        }
        sqlite3_reset(st);
    }
};

// Counts over a connection of its own, marked rows included, so it also proves the clear-down. A
// failed count gives -1, which the callers' test against 0 rejects too.
int remainingEntries(const QString &dir)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(dir).filePath("tbpenerimaan_.db").toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM tbpenerimaan_", -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    printf("%u cores\n", std::thread::hardware_concurrency());
    std::vector<double> perRowOurs, perRowStraight;
    const std::vector<int> sizes = {1000, 10000, 100000};
    for (const int entries : sizes) {
        // Both folders live for one size only. The pristine one is filled once and then just
        // copied from, because a Save empties the entry table and changes the stock.
        QTemporaryDir pristine, work;
        printf("generating 10^5 items, 10^6 history rows and %d entry rows...\n", entries);
        fflush(stdout);
        generateTables(pristine.path(), 100000, 1000000, entries);
        const int runs = entries >= 100000 ? 3 : 5;
        std::vector<double> ours, straight;
        for (int i = 0; i < runs; ++i) {
            restoreTables(pristine.path(), work.path());
            {
                // The inner block destroys the store before the entries are counted and the files
                // are replaced for the other side.
                InventoryStore store(work.path());
                store.open();
                installLineTotalRule(store);
                ours.push_back(seconds([&] { postReceipts(store, [] {}); }));
            }
            // A Save that skipped rows would look fast, so its time must not reach the medians.
            if (remainingEntries(work.path()) != 0) {
                fprintf(stderr, "our Save left entry rows behind\n");
                return 1;
            }
            restoreTables(pristine.path(), work.path());
            {
                StraightSave baseline(work.path());
                straight.push_back(seconds([&] { baseline.save(); }));
            }
            if (remainingEntries(work.path()) != 0) {
                fprintf(stderr, "the straight Save left entry rows behind\n");
                return 1;
            }
        }
        const double o = median(ours), s = median(straight);
        // Seconds per Save become microseconds per row: 0.05 s over 1,000 rows is 50 us.
        perRowOurs.push_back(o / entries * 1e6);
        perRowStraight.push_back(s / entries * 1e6);
        report(QStringLiteral("Save of %1 rows vs straight SQLite").arg(entries), o * 1e3, s * 1e3,
               QStringLiteral("ms"));
        printf("   per row: ours %.1f us, straight %.1f us (%d runs)\n", perRowOurs.back(), perRowStraight.back(),
               runs);
    }
    // The sizes run in ascending order, so back() is 10^5 rows and front() is 10^3. A ratio of
    // 1.00 means the cost per row does not grow; 12 us against 10 us prints 1.20.
    printf("cost per row at 10^5 / at 10^3: ours %.2f, straight %.2f\n", perRowOurs.back() / perRowOurs.front(),
           perRowStraight.back() / perRowStraight.front());
    printSummary();
    return 0;
}
