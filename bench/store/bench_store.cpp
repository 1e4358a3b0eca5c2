// The store on generated tables at three sizes (10 items and 10 history rows, 10^3 and 10^4,
// 10^5 and 10^6), each measure beside the same work done straight on SQLite in the same
// process: one connection, the four other files attached, every statement prepared once and
// the same columns read (the rowid and every declared column, each as its field's kind).
// Measures: opening the five tables with the first screen of rows, a jump to the last row,
// random rows, an exact seek, one post; and the process's resident memory at the first screen
// and after reading every row of the biggest table.
#include "BenchSupport.h"
#include "InventoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>
#include <sqlite3.h>
#include <string>
#include <thread>

using namespace BenchSupport;

namespace {

constexpr int screenRows = 30;

void touchScreen(TDataSet &table, int from)
{
    for (int row = from; row < std::min(from + screenRows, table.displayRowCount()); ++row)
        for (int field = 0; field < int(table.fields().size()); ++field)
            (void)table.displayText(row, field);
}

const char *const receiptColumns = "rowid, \"Kode Barang\", \"Nama Barang\", \"No.Faktur\", \"Nama Suplier\", "
                                   "\"Tgl.Penerimaan\", \"Banyak Barang Masuk\", \"Harga\", \"Total Harga\"";
const char *const stockColumns =
    "rowid, \"Kode Barang\", \"Nama Barang\", \"Banyak Barang Masuk\", \"Banyak Barang Keluar\", "
    "\"Stock Akhir\"";

// The straight SQLite side: one connection, four attached files, statements prepared once.
struct Straight {
    sqlite3 *db = nullptr;
    std::map<std::string, sqlite3_stmt *> statements;

    explicit Straight(const QString &dir)
    {
        sqlite3_open_v2(QDir(dir).filePath("tbpersediaan.db").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        sqlite3_busy_timeout(db, 5000);
        for (const char *t : {"tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_"})
            sqlite3_exec(db,
                         QStringLiteral("ATTACH '%1' AS %2").arg(QDir(dir).filePath(QString(t) + ".db"), t).toUtf8(),
                         nullptr, nullptr, nullptr);
    }
    ~Straight()
    {
        for (auto &[sql, st] : statements)
            sqlite3_finalize(st);
        sqlite3_close(db);
    }
    sqlite3_stmt *prepared(const std::string &sql)
    {
        sqlite3_stmt *&st = statements[sql];
        if (!st && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
            exit(1);
        }
        return st;
    }
    // Steps a statement, reading every column as its field would: text or number.
    int rows(const std::string &sql, sqlite3_int64 bind = 0, const QByteArray &text = {})
    {
        sqlite3_stmt *st = prepared(sql);
        if (!text.isNull())
            sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        else if (bind)
            sqlite3_bind_int64(st, 1, bind);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                            sqlite3_column_bytes(st, c));
                else
                    (void)sqlite3_column_double(st, c);
            ++n;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return n;
    }
    void openAndFirstScreen()
    {
        rows("SELECT count(*) FROM main.tbpersediaan");
        rows(std::string("SELECT ") + stockColumns + " FROM main.tbpersediaan ORDER BY \"Kode Barang\" LIMIT 30");
        for (const char *t : {"tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_"}) {
            rows(QStringLiteral("SELECT count(*) FROM %1.%1").arg(t).toStdString());
            rows(QStringLiteral("SELECT rowid, * FROM %1.%1 ORDER BY rowid LIMIT 30").arg(t).toStdString());
        }
    }
};

QString codeOf(int i)
{
    const char *digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString code;
    for (int w : {1679616, 46656, 1296, 36, 1})
        code += QChar(digits[(i / w) % 36]);
    return code;
}

void measure(const QString &label, const QString &dir, int items, int history)
{
    const double open = medianMicros(7, [&] {
        InventoryStore store(dir);
        store.open();
        for (TDataSet *t : {static_cast<TDataSet *>(&store.TPersedian), static_cast<TDataSet *>(&store.TPenerimaan),
                            static_cast<TDataSet *>(&store.TPengeluaran), static_cast<TDataSet *>(&store.TPenerimaan_),
                            static_cast<TDataSet *>(&store.TPengeluaran_)})
            touchScreen(*t, 0);
    });
    // The straight side opens its connection and prepares its statements inside the clock too.
    const double openBase = medianMicros(7, [&] {
        Straight s(dir);
        s.openAndFirstScreen();
    });
    report(label + ": open five tables + first screen", open, openBase);

    InventoryStore store(dir);
    store.open();
    Straight straight(dir);
    TTable &receipts = store.TPenerimaan;
    const double last = medianMicros(7, [&] {
        receipts.first();
        receipts.last();
        touchScreen(receipts, std::max(0, receipts.displayRowCount() - screenRows));
    });
    const double lastBase = medianMicros(7, [&] {
        straight.rows(std::string("SELECT ") + receiptColumns
                      + " FROM tbpenerimaan.tbpenerimaan ORDER BY rowid DESC LIMIT 30");
    });
    report(label + ": jump to the last row of receipts", last, lastBase);

    QRandomGenerator random(7);
    const int probes = 1000;
    std::vector<int> positions(probes);
    for (int &p : positions)
        p = random.bounded(history);
    const double access = medianMicros(5, [&] {
        for (int p : positions)
            (void)receipts.displayText(p, 0);
    }) / probes;
    const std::string byRowid =
        std::string("SELECT ") + receiptColumns + " FROM tbpenerimaan.tbpenerimaan WHERE rowid = ?";
    const double accessBase = medianMicros(5, [&] {
        for (int p : positions)
            straight.rows(byRowid, p + 1);
    }) / probes;
    report(label + ": random row (per row)", access, accessBase);

    std::vector<QString> codes(probes);
    for (QString &c : codes)
        c = codeOf(random.bounded(items));
    const double seek = medianMicros(5, [&] {
        for (const QString &c : codes)
            store.TPersedian.findKey(c);
    }) / probes;
    const std::string byKey =
        std::string("SELECT ") + stockColumns + " FROM main.tbpersediaan WHERE \"Kode Barang\" = ?";
    const double seekBase = medianMicros(5, [&] {
        for (const QString &c : codes)
            straight.rows(byKey, 0, c.toUtf8());
    }) / probes;
    report(label + ": exact seek (per seek)", seek, seekBase);

    // A seek, the row read again, the whole row written in a transaction of its own.
    const double post = medianMicros(21, [&] {
        store.TPersedian.findKey(codes[0]);
        store.TPersedian.edit();
        store.TPersedianStockAkhir->setNumber(store.TPersedianStockAkhir->number() + 1);
        store.TPersedian.post();
    });
    const QByteArray code = codes[0].toUtf8();
    const double postBase = medianMicros(21, [&] {
        straight.rows("BEGIN IMMEDIATE");
        straight.rows(byKey, 0, code);
        straight.rows(byKey, 0, code);
        sqlite3_stmt *update =
            straight.prepared("UPDATE main.tbpersediaan SET \"Kode Barang\" = ?1, \"Nama Barang\" = \"Nama Barang\", "
                              "\"Banyak Barang Masuk\" = \"Banyak Barang Masuk\", \"Banyak Barang Keluar\" = "
                              "\"Banyak Barang Keluar\", \"Stock Akhir\" = \"Stock Akhir\" + 1 "
                              "WHERE \"Kode Barang\" = ?1");
        sqlite3_bind_text(update, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
        straight.rows("COMMIT");
    });
    report(label + ": one post of a stock row", post, postBase);
}

// The resident memory of the whole process, as the system counts it: before any table is
// opened, at the first screen of the receipt history, and after every row of it was read.
void measureMemory(const QString &dir, const QString &label)
{
    const long before = residentKb();
    InventoryStore store(dir);
    store.open();
    touchScreen(store.TPenerimaan, 0);
    const long firstScreen = residentKb();
    TTable &receipts = store.TPenerimaan;
    for (int row = 0; row < receipts.displayRowCount(); ++row)
        for (int field = 0; field < int(receipts.fields().size()); ++field)
            (void)receipts.displayText(row, field);
    const long everyRow = residentKb();
    printf("%s: resident memory %.1f MB before opening, %.1f MB at the first screen, %.1f MB after reading every row\n",
           qPrintable(label), before / 1024.0, firstScreen / 1024.0, everyRow / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    printf("%u cores\n", std::thread::hardware_concurrency());
    struct Size {
        QString label;
        int items, history;
    };
    const std::vector<Size> sizes = {{QStringLiteral("10/10 rows"), 10, 10},
                                     {QStringLiteral("10^3/10^4 rows"), 1000, 10000},
                                     {QStringLiteral("10^5/10^6 rows"), 100000, 1000000}};
    for (const Size &size : sizes) {
        QTemporaryDir dir;
        printf("generating %d items and %d history rows per history table...\n", size.items, size.history);
        fflush(stdout);
        generateTables(dir.path(), size.items, size.history, 1000);
        measure(size.label, dir.path(), size.items, size.history);
        measureMemory(dir.path(), size.label);
    }
    printSummary();
    return 0;
}
