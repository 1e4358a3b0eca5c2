// The store on generated tables of 10^5 items and 10^6 history rows, beside 10-row tables and
// beside the same work done straight on SQLite: opening the five tables with the first screen of
// rows, a jump to the last row, random row access, an exact seek, one post, and the memory held
// after reading every row of the biggest table.
#include "BenchSupport.h"
#include "InventoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

constexpr int screenRows = 30;

void touchScreen(TDataSet &table, int from)
{
    for (int row = from; row < std::min(from + screenRows, table.displayRowCount()); ++row)
        for (int field = 0; field < int(table.fields().size()); ++field)
            (void)table.displayText(row, field);
}

// The straight SQLite work: one connection, four attached files, a row count and the first
// screen of each table.
struct Straight {
    sqlite3 *db = nullptr;
    explicit Straight(const QString &dir)
    {
        sqlite3_open_v2(QDir(dir).filePath("tbpersediaan.db").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        for (const char *t : {"tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_"})
            sqlite3_exec(db, QStringLiteral("ATTACH '%1' AS %2").arg(QDir(dir).filePath(QString(t) + ".db"), t).toUtf8(),
                         nullptr, nullptr, nullptr);
    }
    ~Straight() { sqlite3_close(db); }
    int rows(const char *sql, sqlite3_int64 bind = 0, const QByteArray &text = {})
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (!text.isNull())
            sqlite3_bind_text(st, 1, text.constData(), text.size(), SQLITE_TRANSIENT);
        else if (bind)
            sqlite3_bind_int64(st, 1, bind);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                (void)sqlite3_column_text(st, c);
            ++n;
        }
        sqlite3_finalize(st);
        return n;
    }
    void openAndFirstScreen()
    {
        rows("SELECT count(*) FROM main.tbpersediaan");
        rows("SELECT * FROM main.tbpersediaan ORDER BY \"Kode Barang\" LIMIT 30");
        for (const char *t : {"tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_"}) {
            rows(QStringLiteral("SELECT count(*) FROM %1.%1").arg(t).toUtf8());
            rows(QStringLiteral("SELECT rowid, * FROM %1.%1 ORDER BY rowid LIMIT 30").arg(t).toUtf8());
        }
    }
};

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
        straight.rows("SELECT rowid, * FROM tbpenerimaan.tbpenerimaan ORDER BY rowid DESC LIMIT 30");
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
    const double accessBase = medianMicros(5, [&] {
        for (int p : positions)
            straight.rows("SELECT * FROM tbpenerimaan.tbpenerimaan WHERE rowid = ?", p + 1);
    }) / probes;
    report(label + ": random row access (per row)", access, accessBase);

    auto codeOf = [](int i) {
        const char *digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        QString code;
        for (int w : {1679616, 46656, 1296, 36, 1})
            code += QChar(digits[(i / w) % 36]);
        return code;
    };
    std::vector<QString> codes(probes);
    for (QString &c : codes)
        c = codeOf(random.bounded(items));
    const double seek = medianMicros(5, [&] {
        for (const QString &c : codes)
            store.TPersedian.findKey(c);
    }) / probes;
    const double seekBase = medianMicros(5, [&] {
        for (const QString &c : codes)
            straight.rows("SELECT rowid, * FROM main.tbpersediaan WHERE \"Kode Barang\" = ?", 0, c.toUtf8());
    }) / probes;
    report(label + ": exact seek (per seek)", seek, seekBase);

    const double post = medianMicros(21, [&] {
        store.TPersedian.findKey(codes[0]);
        store.TPersedian.edit();
        store.TPersedianStockAkhir->setNumber(store.TPersedianStockAkhir->number() + 1);
        store.TPersedian.post();
    });
    const double postBase = medianMicros(21, [&] {
        sqlite3_exec(straight.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        straight.rows("UPDATE main.tbpersediaan SET \"Stock Akhir\" = \"Stock Akhir\" + 1 WHERE \"Kode Barang\" = ?", 0,
                      codes[0].toUtf8());
        sqlite3_exec(straight.db, "COMMIT", nullptr, nullptr, nullptr);
    });
    report(label + ": one post of a stock row", post, postBase);
}

void measureMemory(const QString &dir)
{
    InventoryStore store(dir);
    store.open();
    touchScreen(store.TPenerimaan, 0);
    const long fresh = residentKb();
    TTable &receipts = store.TPenerimaan;
    for (int row = 0; row < receipts.displayRowCount(); ++row)
        for (int field = 0; field < int(receipts.fields().size()); ++field)
            (void)receipts.displayText(row, field);
    const long after = residentKb();
    report("10^6 rows: memory after reading every row (KB above fresh open)", double(after - fresh), 50.0 * 1024,
           QStringLiteral("KB (limit)"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir small, big;
    generateTables(small.path(), 10, 10, 10);
    printf("generating 10^5 items and 10^6 history rows per history table...\n");
    generateTables(big.path(), 100000, 1000000, 1000);
    measure(QStringLiteral("10 rows"), small.path(), 10, 10);
    measure(QStringLiteral("10^5/10^6 rows"), big.path(), 100000, 1000000);
    measureMemory(big.path());
    printSummary();
    return 0;
}
