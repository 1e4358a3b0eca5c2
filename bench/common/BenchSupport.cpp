// Timing, memory and data generation for the benchmarks.
#include "BenchSupport.h"

#include "StoreSchema.h"
#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace BenchSupport {

namespace {

// One reported result, held in memory from report() until printSummary() prints it again as a
// table row.
struct Line {
    QString name;
    double ours, baseline;
    QString unit;
};
// The list is built on the first call and lasts until the process ends; report() appends to it and
// printSummary() reads it in the same order.
std::vector<Line> &lines()
{
    static std::vector<Line> all;
    return all;
}

// Runs every statement in the string and turns an SQLite failure into an exception.
void exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text is copied before sqlite3_free releases SQLite's buffer, so the exception never
        // refers to freed memory.
        const std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

} // namespace

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. Needs at least one value; with
// an even count it returns the upper of the two middle ones, and with 5 values the one at index 2.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void restoreTables(const QString &pristine, const QString &dir)
{
    for (const QString &table : StoreSchema::tableNames()) {
        // QFile::copy refuses to overwrite, so the old file has to go first.
        QFile::remove(QDir(dir).filePath(TableFiles::fileName(table)));
        QFile::copy(QDir(pristine).filePath(TableFiles::fileName(table)),
                    QDir(dir).filePath(TableFiles::fileName(table)));
    }
}

double medianMicros(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long residentKb()
{
    // statm counts in pages, and its second field is the resident part. With 4096-byte pages each
    // counts as 4 KB; if the file can't be opened or parsed the result is 0.
    long pages = 0, resident = 0;
    if (FILE *f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void generateTables(const QString &directory, int items, int history, int entries)
{
    QDir().mkpath(directory);
    // Old files go first, so the inserts below start from newly created tables.
    for (const QString &table : StoreSchema::tableNames())
        QFile::remove(QDir(directory).filePath(TableFiles::fileName(table)));
    TableFiles::createAll(directory);

    sqlite3 *db = nullptr;
    sqlite3_open(QDir(directory).filePath(QStringLiteral("tbpersediaan.db")).toUtf8().constData(), &db);
    // The first table's file is already open as the main database, so mid(1) attaches the rest.
    // This relies on tbpersediaan being first in tableNames(). The unqualified table names below
    // are then found across the attached files.
    for (const QString &table : StoreSchema::tableNames().mid(1))
        exec(db, QStringLiteral("ATTACH '%1' AS \"%2\"")
                     .arg(QDir(directory).filePath(TableFiles::fileName(table)), table));
    exec(db, QStringLiteral("PRAGMA synchronous=OFF; BEGIN"));
    // Item i has the code of i in base 36, five digits; history row j belongs to item j % items.
    auto digit = [](int weight) {
        // "%1" stays in the text: it is the variable, filled in by each statement below.
        return QStringLiteral("substr('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', (%1 / ") + QString::number(weight) +
               QStringLiteral(") % 36 + 1, 1)");
    };
    // The weights are the powers of 36 from 36^4 down to 1, and substr counts from 1, hence the +
    // 1. Item 100 is 2 * 36 + 28, which gives 0002S.
    const QString code = QStringList{digit(1679616), digit(46656), digit(1296), digit(36), digit(1)}.join(" || ");
    // Stock totals are computed to match the history rows inserted next, 5 in and 2 out per row.
    // With 10 history rows over 4 items, items 0 and 1 have 3 rows each and the others 2, so item
    // 0 gets 15 in, 6 out and 9 left. Changing a quantity below means changing the factor here. A
    // count of 0 makes the seed row empty, so nothing is inserted.
    exec(db,
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 WHERE %1 > 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                        "INSERT INTO tbpersediaan SELECT %2, 'Barang ' || i, %3, %4, %3 - %4 FROM n")
             .arg(items)
             .arg(code.arg(QStringLiteral("i")))
             .arg(QStringLiteral("(%1 / %2 + (i < %1 % %2)) * 5").arg(history).arg(items))
             .arg(QStringLiteral("(%1 / %2 + (i < %1 % %2)) * 2").arg(history).arg(items)));
    // The inserted "(j % %1)" brings a new %1 into the code text, which the following arg(items)
    // fills. Dates run through 2026 and start over at row 365; the total 5000 is 5 * 1000.
    exec(db,
         QStringLiteral("WITH RECURSIVE n(j) AS (SELECT 0 WHERE %1 > 0 UNION ALL SELECT j + 1 FROM n WHERE j + 1 < %1) "
                        "INSERT INTO tbpenerimaan SELECT %2, 'Barang ' || (j % %3), 'F' || j, 'Suplier', "
                        "date('2026-01-01', '+' || (j % 365) || ' days'), 5, 1000, 5000 FROM n")
             .arg(history)
             .arg(code.arg(QStringLiteral("(j % %1)").arg(items)))
             .arg(items));
    exec(db,
         QStringLiteral("WITH RECURSIVE n(j) AS (SELECT 0 WHERE %1 > 0 UNION ALL SELECT j + 1 FROM n WHERE j + 1 < %1) "
                        "INSERT INTO tbpengeluaran SELECT %2, 'Barang ' || (j % %3), "
                        "date('2026-01-01', '+' || (j % 365) || ' days'), 2 FROM n")
             .arg(history)
             .arg(code.arg(QStringLiteral("(j % %1)").arg(items)))
             .arg(items));
    // Multiplying by the prime 7919 scatters the entries over the stock: with 10000 items, rows 0,
    // 1 and 2 take items 0, 7919 and 5838. Unless the item count is a multiple of 7919, no item
    // repeats before all have been used.
    exec(db,
         QStringLiteral("WITH RECURSIVE n(j) AS (SELECT 0 WHERE %1 > 0 UNION ALL SELECT j + 1 FROM n WHERE j + 1 < %1) "
                        "INSERT INTO tbpenerimaan_ (\"Kode Barang\", \"Nama Barang\", \"No.Faktur\", \"Nama Suplier\", "
                        "\"Tgl.Penerimaan\", \"Banyak Barang Masuk\", \"Harga\", \"Total Harga\") "
                        "SELECT %2, 'Barang', 'F', 'S', '2026-12-20', 1, 10, 10 FROM n")
             .arg(entries)
             .arg(code.arg(QStringLiteral("((j * 7919) % %1)").arg(items))));
    exec(db,
         QStringLiteral("WITH RECURSIVE n(j) AS (SELECT 0 WHERE %1 > 0 UNION ALL SELECT j + 1 FROM n WHERE j + 1 < %1) "
                        "INSERT INTO tbpengeluaran_ (\"Kode Barang\", \"Nama Barang\", \"Tgl Barang Keluar\", "
                        "\"Banyak Barang Keluar\") SELECT %2, 'Barang', '2026-12-20', 1 FROM n")
             .arg(entries)
             .arg(code.arg(QStringLiteral("((j * 7919) % %1)").arg(items))));
    exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// Flushed at once, so each result shows while later measurements still run. The ratio is ours over
// baseline, 30 against 20 giving 1.50, and prints as 0.00 when the baseline isn't positive.
void report(const QString &name, double ours, double baseline, const QString &unit)
{
    lines().push_back({name, ours, baseline, unit});
    printf("%-52s %12.1f %s   baseline %12.1f %s   ratio %.2f\n", qPrintable(name), ours, qPrintable(unit), baseline,
           qPrintable(unit), baseline > 0 ? ours / baseline : 0.0);
    fflush(stdout);
}

void printSummary()
{
    printf("\n| Measure | Ours (median) | Baseline (median) | Ratio |\n|---|---|---|---|\n");
    for (const Line &l : lines())
        printf("| %s | %.1f %s | %.1f %s | %.2f |\n", qPrintable(l.name), l.ours, qPrintable(l.unit), l.baseline,
               qPrintable(l.unit), l.baseline > 0 ? l.ours / l.baseline : 0.0);
}

} // namespace BenchSupport
