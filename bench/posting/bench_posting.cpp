// Save of 1,000 receipt entry rows against 10^5 items and 10^6 history rows: rows per second,
// beside the same SQLite writes issued straight (a seek, a stock update, a history insert and
// the posting mark per row), once with a commit per row and once in one transaction with a
// savepoint per row, the same journal and sync settings. The tables are open before the clock
// starts, as they are when the user presses Save.
#include "BenchSupport.h"
#include "InventoryStore.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"
#include "TableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

constexpr int entryRows = 1000;

void straightSave(const QString &dir, bool commitPerRow)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QDir(dir).filePath("tbpersediaan.db").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (const char *t : {"tbpenerimaan", "tbpenerimaan_"})
        sqlite3_exec(db, QStringLiteral("ATTACH '%1' AS %2").arg(QDir(dir).filePath(QString(t) + ".db"), t).toUtf8(),
                     nullptr, nullptr, nullptr);
    auto prepare = [db](const char *sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt *entries = prepare("SELECT rowid, \"Kode Barang\", \"Banyak Barang Masuk\" FROM tbpenerimaan_.tbpenerimaan_ "
                                    "WHERE \"Diposting\" IS NULL ORDER BY rowid");
    sqlite3_stmt *seek = prepare("SELECT rowid, \"Banyak Barang Masuk\", \"Stock Akhir\" FROM main.tbpersediaan WHERE \"Kode Barang\" = ?");
    sqlite3_stmt *update = prepare("UPDATE main.tbpersediaan SET \"Nama Barang\" = 'Barang', \"Banyak Barang Masuk\" = ?, "
                                   "\"Stock Akhir\" = ? WHERE rowid = ?");
    sqlite3_stmt *insert = prepare("INSERT INTO tbpenerimaan.tbpenerimaan SELECT \"Kode Barang\", \"Nama Barang\", \"No.Faktur\", "
                                   "\"Nama Suplier\", \"Tgl.Penerimaan\", \"Banyak Barang Masuk\", \"Harga\", \"Total Harga\" "
                                   "FROM tbpenerimaan_.tbpenerimaan_ WHERE rowid = ?");
    sqlite3_stmt *mark = prepare("UPDATE tbpenerimaan_.tbpenerimaan_ SET \"Diposting\" = 1 WHERE rowid = ?");
    std::vector<std::tuple<sqlite3_int64, QByteArray, double>> rows;
    while (sqlite3_step(entries) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int64(entries, 0), QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(entries, 1))),
                          sqlite3_column_double(entries, 2));
    sqlite3_finalize(entries);
    if (!commitPerRow)
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto &[rowid, code, quantity] : rows) {
        sqlite3_exec(db, commitPerRow ? "BEGIN IMMEDIATE" : "SAVEPOINT r", nullptr, nullptr, nullptr);
        sqlite3_bind_text(seek, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(seek) == SQLITE_ROW) {
            sqlite3_bind_double(update, 1, sqlite3_column_double(seek, 1) + quantity);
            sqlite3_bind_double(update, 2, sqlite3_column_double(seek, 2) + quantity);
            sqlite3_bind_int64(update, 3, sqlite3_column_int64(seek, 0));
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_reset(seek);
        sqlite3_bind_int64(insert, 1, rowid);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_int64(mark, 1, rowid);
        sqlite3_step(mark);
        sqlite3_reset(mark);
        sqlite3_exec(db, commitPerRow ? "COMMIT" : "RELEASE r", nullptr, nullptr, nullptr);
    }
    if (!commitPerRow)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (sqlite3_stmt *st : {seek, update, insert, mark})
        sqlite3_finalize(st);
    sqlite3_close(db);
}

// Each run starts from the same files: a pristine copy made once.
void restore(const QString &pristine, const QString &dir)
{
    for (const QString &table : TableFiles::tableNames()) {
        QFile::remove(QDir(dir).filePath(TableFiles::fileName(table)));
        QFile::copy(QDir(pristine).filePath(TableFiles::fileName(table)), QDir(dir).filePath(TableFiles::fileName(table)));
    }
}

// `open` and `close` run untimed around each timed `save`.
double timedRuns(const QString &pristine, const QString &dir, const std::function<void()> &save,
                 const std::function<void()> &open = [] {}, const std::function<void()> &close = [] {})
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        restore(pristine, dir);
        open();
        times.push_back(medianMicros(1, save));
        close();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pristine, work;
    printf("generating 10^5 items, 10^6 history rows and %d entry rows...\n", entryRows);
    generateTables(pristine.path(), 100000, 1000000, entryRows);

    // The tables are opened untimed: opening counts the rows of every table, 10^6 of them in a
    // history table, which the straight writes never do and a Save does not need.
    std::unique_ptr<InventoryStore> store;
    const double ours = timedRuns(
        pristine.path(), work.path(), [&] { postReceipts(*store, [] {}); },
        [&] {
            store = std::make_unique<InventoryStore>(work.path());
            store->open();
            installLineTotalRule(*store);
        },
        [&] { store.reset(); });
    const double perRow = timedRuns(pristine.path(), work.path(), [&] { straightSave(work.path(), true); });
    const double savepoints = timedRuns(pristine.path(), work.path(), [&] { straightSave(work.path(), false); });
    auto rate = [](double micros) { return entryRows / (micros / 1e6); };
    report(QStringLiteral("Save of 1000 rows vs straight SQLite, commit per row"), rate(ours), rate(perRow),
           QStringLiteral("rows/s"));
    report(QStringLiteral("Save of 1000 rows vs straight SQLite, one transaction + savepoints"), rate(ours),
           rate(savepoints), QStringLiteral("rows/s"));
    printSummary();
    return 0;
}
