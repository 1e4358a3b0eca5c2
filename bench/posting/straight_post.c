/* The floor of `inventory-cli post receipts DIR` as a process: the same writes straight on SQLite.
 * One connection with the other four table files attached and every schema read, as the tool's
 * opening does; then one write transaction, a savepoint per unposted receipt entry row (in rowid
 * order), in it the stock row read by its key and updated, the history row inserted and the
 * posting mark set; the clear-down of the posted rows after the commit. Every statement is
 * prepared once, and the heap keeps its top as the tool's does. On a folder without entry rows
 * it is the cost of opening the five files.
 * Usage: straight_post DIR */
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

static sqlite3 *db;

static void fail(const char *what)
{
    fprintf(stderr, "straight_post: %s: %s\n", what, sqlite3_errmsg(db));
    exit(1);
}

static sqlite3_stmt *prepare(const char *sql)
{
    sqlite3_stmt *st = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &st, NULL) != SQLITE_OK)
        fail(sql);
    return st;
}

static void run(sqlite3_stmt *st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        fail(sqlite3_sql(st));
    sqlite3_reset(st);
}

static void exec(const char *sql)
{
    if (sqlite3_exec(db, sql, NULL, NULL, NULL) != SQLITE_OK)
        fail(sql);
}

int main(int argc, char **argv)
{
    static const char *const attached[] = {"tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_"};
    char sql[4096];
#ifdef __GLIBC__
    /* The heap's bounds as the tool sets them (keepHeapTop in SqliteConnection.cpp), so that
     * neither side pays for glibc giving back the statement journals' blocks at each row. */
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
#endif
    if (argc != 2) {
        fprintf(stderr, "usage: straight_post DIR\n");
        return 2;
    }
    snprintf(sql, sizeof sql, "%s/tbpersediaan.db", argv[1]);
    if (sqlite3_open_v2(sql, &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK)
        fail(sql);
    sqlite3_busy_timeout(db, 5000);
    for (int i = 0; i < 4; ++i) {
        snprintf(sql, sizeof sql, "ATTACH '%s/%s.db' AS \"%s\"", argv[1], attached[i], attached[i]);
        exec(sql);
        snprintf(sql, sizeof sql, "SELECT count(*) FROM \"%s\".sqlite_master", attached[i]);
        exec(sql);
    }
    exec("SELECT count(*) FROM main.sqlite_master");

    sqlite3_stmt *entries = prepare("SELECT rowid, \"Kode Barang\", \"Nama Barang\", \"Banyak Barang Masuk\" "
                                    "FROM tbpenerimaan_.tbpenerimaan_ WHERE \"Diposting\" IS NULL ORDER BY rowid");
    sqlite3_stmt *seek = prepare("SELECT rowid, \"Banyak Barang Masuk\", \"Stock Akhir\" FROM main.tbpersediaan "
                                 "WHERE \"Kode Barang\" = ?");
    sqlite3_stmt *update = prepare("UPDATE main.tbpersediaan SET \"Nama Barang\" = ?, \"Banyak Barang Masuk\" = ?, "
                                   "\"Stock Akhir\" = ? WHERE rowid = ?");
    sqlite3_stmt *insertStock = prepare("INSERT INTO main.tbpersediaan VALUES (?, ?, ?, 0, ?)");
    sqlite3_stmt *insertHistory =
        prepare("INSERT INTO tbpenerimaan.tbpenerimaan SELECT \"Kode Barang\", \"Nama Barang\", \"No.Faktur\", "
                "\"Nama Suplier\", \"Tgl.Penerimaan\", \"Banyak Barang Masuk\", \"Harga\", \"Total Harga\" "
                "FROM tbpenerimaan_.tbpenerimaan_ WHERE rowid = ?");
    sqlite3_stmt *mark = prepare("UPDATE tbpenerimaan_.tbpenerimaan_ SET \"Diposting\" = 1 WHERE rowid = ?");
    sqlite3_stmt *begin = prepare("BEGIN IMMEDIATE"), *commit = prepare("COMMIT");
    sqlite3_stmt *savepoint = prepare("SAVEPOINT r"), *release = prepare("RELEASE r");
    sqlite3_stmt *clearDown = prepare("DELETE FROM tbpenerimaan_.tbpenerimaan_ WHERE \"Diposting\" = 1");

    long posted = 0;
    run(begin);
    while (sqlite3_step(entries) == SQLITE_ROW) {
        const sqlite3_int64 rowid = sqlite3_column_int64(entries, 0);
        const double quantity = sqlite3_column_double(entries, 3);
        run(savepoint);
        sqlite3_bind_value(seek, 1, sqlite3_column_value(entries, 1));
        if (sqlite3_step(seek) == SQLITE_ROW) {
            sqlite3_bind_value(update, 1, sqlite3_column_value(entries, 2));
            sqlite3_bind_double(update, 2, sqlite3_column_double(seek, 1) + quantity);
            sqlite3_bind_double(update, 3, sqlite3_column_double(seek, 2) + quantity);
            sqlite3_bind_int64(update, 4, sqlite3_column_int64(seek, 0));
            run(update);
        } else {
            sqlite3_bind_value(insertStock, 1, sqlite3_column_value(entries, 1));
            sqlite3_bind_value(insertStock, 2, sqlite3_column_value(entries, 2));
            sqlite3_bind_double(insertStock, 3, quantity);
            sqlite3_bind_double(insertStock, 4, quantity);
            run(insertStock);
        }
        sqlite3_reset(seek);
        sqlite3_bind_int64(insertHistory, 1, rowid);
        run(insertHistory);
        sqlite3_bind_int64(mark, 1, rowid);
        run(mark);
        run(release);
        ++posted;
    }
    sqlite3_reset(entries);
    run(commit);
    run(clearDown);
    sqlite3_stmt *all[] = {entries, seek, update, insertStock, insertHistory, mark, begin, commit, savepoint, release,
                           clearDown};
    for (size_t i = 0; i < sizeof all / sizeof *all; ++i)
        sqlite3_finalize(all[i]);
    sqlite3_close(db);
    printf("posted %ld receipt rows\n", posted);
    return 0;
}
