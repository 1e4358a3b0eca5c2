// Server mode against the same work done straight through libpq, in the same run, over the
// server's local socket and over 127.0.0.1, on a throw-away server of its own: reading the
// receipt history at 10^5, 10^6 and 10^7 rows, without gaps in its rowids and with one row in
// 1,000 deleted (the first screen: a fresh connection, the table opened, its first 40 rows'
// texts read; a jump to its end and to a row far in, 40 rows' texts read, the table open
// before); a Save of 10^3, 3×10^3 and 10^4 receipt entry rows (store or connection open
// before the clock starts, the clear-down timed); four workstations posting at once against
// one (rows per second). The Save is set beside two straight clients: a lean one that sends
// the savepoints with the next statement, and one that sends each on its own. Statements are
// prepared once on the straight side too.
// BENCH_SERVER_SIZES and BENCH_SERVER_SAVES override the first-screen and the Save sizes
// (comma-separated; empty for none).
#include "BenchSupport.h"
#include "InventoryStore.h"
#include "LineTotalRule.h"
#include "ReceiptPosting.h"
#include "StoreTables.h"
#include "TextForms.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <libpq-fe.h>
#include <set>
#include <thread>

using namespace BenchSupport;

namespace {

PGconn *connect(const QString &conninfo)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "%s\n", PQerrorMessage(conn));
        exit(1);
    }
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    return conn;
}

PGresult *must(PGconn *conn, PGresult *result)
{
    const ExecStatusType s = PQresultStatus(result);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s\n", PQerrorMessage(conn));
        exit(1);
    }
    return result;
}

void exec(const QString &conninfo, const QString &sql)
{
    PGconn *conn = connect(conninfo);
    PQclear(must(conn, PQexec(conn, sql.toUtf8().constData())));
    PQfinish(conn);
}

QString inSchema(const QString &conninfo, const QString &schema)
{
    return conninfo + QStringLiteral(" options='-csearch_path=%1'").arg(schema);
}

// A schema with the five tables, `items` stock rows, `history` receipt history rows and
// `entries` receipt entry rows, filled by the tool as a user would.
QString makeSchema(const QString &conninfo, const QString &schema, int items, int history, int entries)
{
    exec(conninfo, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(schema));
    const QString place = inSchema(conninfo, schema);
    StoreTables::create(StoreLocation::server(place));
    QProcess::execute(QStringLiteral(INVENTORY_CLI), {"generate", "--server", place, "--items", QString::number(items),
                                                      "--receipts", QString::number(history), "--issues", "0"});
    exec(place,
         QStringLiteral("INSERT INTO tbpenerimaan_ (\"Kode Barang\", \"Nama Barang\", \"No.Faktur\", \"Nama Suplier\", "
                        "\"Tgl.Penerimaan\", \"Banyak Barang Masuk\", \"Harga\", \"Total Harga\") "
                        "SELECT s.\"Kode Barang\", 'Barang', 'F', 'S', DATE '2026-12-20', 1, 10, 10 FROM "
                        "generate_series(0, %1 - 1) AS g(j) JOIN (SELECT \"Kode Barang\", row_number() OVER "
                        "(ORDER BY rowid) - 1 AS n FROM tbpersediaan) AS s ON s.n = (g.j * 7919) % %2; ANALYZE")
             .arg(entries)
             .arg(items));
    return place;
}

// ---- reading the history: the first screen, a jump to the end, a jump to a row far in

const char *const receiptColumns =
    "\"Kode Barang\", \"Nama Barang\", \"No.Faktur\", \"Nama Suplier\", \"Tgl.Penerimaan\", "
    "\"Banyak Barang Masuk\", \"Harga\", \"Total Harga\"";
constexpr int screenRows = 40;
constexpr int runs = 7;

// Rows a jump lands on: spread over the table, each far from the others and from both ends.
int farRow(int run, int count)
{
    return int((qint64(count) * (2 * run + 1)) / (2 * runs + 1));
}

void readTexts(TTable &table, int from)
{
    for (int row = std::max(0, from); row < from + screenRows && row < table.displayRowCount(); ++row)
        for (int column = 0; column < 8; ++column)
            table.displayText(row, column);
}

struct Reads {
    double firstScreen = 0, end = 0, far = 0; // medians, microseconds
};

Reads readsOurs(const QString &place)
{
    Reads reads;
    reads.firstScreen = medianMicros(runs, [&] {
        InventoryStore store(StoreLocation::server(place));
        store.TPenerimaan.open();
        readTexts(store.TPenerimaan, 0);
    });
    InventoryStore store(StoreLocation::server(place));
    TTable &history = store.TPenerimaan;
    history.open();
    std::vector<double> end, far;
    for (int run = 0; run < runs; ++run) {
        history.first();
        history.refresh(); // nothing cached beyond the first rows
        end.push_back(seconds([&] {
            history.last();
            readTexts(history, history.displayRowCount() - screenRows);
        }));
        history.first();
        history.refresh();
        const int row = farRow(run, history.displayRowCount());
        far.push_back(seconds([&] {
            history.moveTo(row);
            readTexts(history, row - screenRows / 2);
        }));
    }
    reads.end = median(end) * 1e6;
    reads.far = median(far) * 1e6;
    return reads;
}

// The straight client reads what ours does: the count kept by the server with the rowid range,
// the rows by rowid from either end, and a row far in by the rowid arithmetic when there are
// no gaps, or else by the kept counts of the rowid ranges; statements prepared once.
class StraightReads {
public:
    explicit StraightReads(const QString &place) : m_conn(connect(place)) {}
    ~StraightReads() { PQfinish(m_conn); }

    void extent()
    {
        PGresult *r = must(
            m_conn, PQexec(m_conn, "SELECT (SELECT coalesce(sum(n), 0) FROM inventory_row_counts WHERE table_name = "
                                   "'tbpenerimaan'), (SELECT min(rowid) FROM tbpenerimaan), "
                                   "(SELECT max(rowid) FROM tbpenerimaan)"));
        m_count = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        m_first = QByteArray(PQgetvalue(r, 0, 1)).toLongLong();
        m_dense = QByteArray(PQgetvalue(r, 0, 2)).toLongLong() - m_first == m_count - 1;
        PQclear(r);
    }
    qint64 count() const { return m_count; }
    void firstRows() { texts(PQexec(m_conn, sql("ORDER BY rowid LIMIT 40").constData())); }
    void lastRows()
    {
        prepare("last", sql("ORDER BY rowid DESC LIMIT 40"), 0);
        texts(PQexecPrepared(m_conn, "last", 0, nullptr, nullptr, nullptr, 0));
    }
    void rowsAt(qint64 position)
    {
        prepare("from", sql("WHERE rowid >= $1 ORDER BY rowid LIMIT 40"), 1);
        prepare("at",
                "WITH ranges AS (SELECT rowids_from, sum(n) AS n FROM inventory_rowid_ranges WHERE table_name = "
                "'tbpenerimaan' GROUP BY rowids_from), placed AS (SELECT rowids_from, n, sum(n) OVER (ORDER BY "
                "rowids_from) - n AS before FROM ranges) SELECT (SELECT rowid FROM tbpenerimaan WHERE rowid >= "
                "placed.rowids_from AND rowid <= placed.rowids_from + 4095 ORDER BY rowid OFFSET ($1::bigint - "
                "placed.before)::bigint LIMIT 1) "
                "FROM (SELECT rowids_from, before FROM placed WHERE before <= $1::bigint AND $1::bigint < before + n "
                "LIMIT 1) AS placed",
                1);
        QByteArray from = QByteArray::number(m_first + position);
        if (!m_dense) {
            const QByteArray at = QByteArray::number(position);
            const char *value = at.constData();
            PGresult *r = must(m_conn, PQexecPrepared(m_conn, "at", 1, &value, nullptr, nullptr, 0));
            from = PQgetvalue(r, 0, 0);
            PQclear(r);
        }
        const char *value = from.constData();
        texts(PQexecPrepared(m_conn, "from", 1, &value, nullptr, nullptr, 0));
    }

private:
    PGconn *m_conn;
    qint64 m_count = 0, m_first = 0;
    bool m_dense = true;
    std::set<QByteArray> m_prepared;

    static QByteArray sql(const char *rest)
    {
        return QStringLiteral("SELECT rowid, %1 FROM tbpenerimaan %2")
            .arg(QLatin1String(receiptColumns), QLatin1String(rest))
            .toUtf8();
    }
    void prepare(const char *name, const QByteArray &text, int params)
    {
        if (m_prepared.insert(name).second)
            PQclear(must(m_conn, PQprepare(m_conn, name, text.constData(), params, nullptr)));
    }
    void texts(PGresult *result)
    {
        must(m_conn, result);
        for (int r = 0; r < PQntuples(result); ++r)
            for (int c = 0; c < PQnfields(result); ++c)
                QString::fromUtf8(PQgetvalue(result, r, c));
        PQclear(result);
    }
};

Reads readsStraight(const QString &place)
{
    Reads reads;
    reads.firstScreen = medianMicros(runs, [&] {
        StraightReads straight(place);
        straight.extent();
        straight.firstRows();
    });
    StraightReads straight(place);
    straight.extent();
    reads.end = medianMicros(runs, [&] { straight.lastRows(); });
    int run = 0;
    reads.far = medianMicros(runs, [&] { straight.rowsAt(farRow(run++, int(straight.count())) - screenRows / 2); });
    return reads;
}

// What the first screen no longer does: count the table's rows.
double countingMicros(const QString &place)
{
    PGconn *conn = connect(place);
    const double micros =
        medianMicros(3, [&] { PQclear(must(conn, PQexec(conn, "SELECT count(*) FROM tbpenerimaan"))); });
    PQfinish(conn);
    return micros;
}

// ---- the Save

// The straight Saves: the connection open before the clock starts; one transaction under the
// same writer lock, a savepoint per row, the stock row read by key and written, the history row
// copied, the mark set; then the clear-down. The lean client sends SAVEPOINT and RELEASE with
// the statement after them, in one pipeline (4 round trips a row), as a careful hand-written
// client would; the other sends each as a round trip of its own (6 a row).
class StraightSave {
public:
    StraightSave(const QString &place, bool lean) : m_conn(connect(place)), m_lean(lean) {}
    ~StraightSave() { PQfinish(m_conn); }

    int save()
    {
        prepare("entries", "SELECT rowid, \"Kode Barang\", \"Banyak Barang Masuk\" FROM tbpenerimaan_ "
                           "WHERE \"Diposting\" IS NULL ORDER BY rowid", 0);
        prepare("seek",
                "SELECT rowid, \"Banyak Barang Masuk\", \"Stock Akhir\" FROM tbpersediaan WHERE \"Kode Barang\" = $1",
                1);
        prepare("update", "UPDATE tbpersediaan SET \"Nama Barang\" = 'Barang', \"Banyak Barang Masuk\" = $1, "
                          "\"Stock Akhir\" = $2 WHERE rowid = $3", 3);
        prepare("insert", QStringLiteral("INSERT INTO tbpenerimaan (%1) SELECT %1 FROM tbpenerimaan_ WHERE rowid = $1")
                              .arg(QLatin1String(receiptColumns)).toUtf8().constData(), 1);
        prepare("mark", "UPDATE tbpenerimaan_ SET \"Diposting\" = 1 WHERE rowid = $1", 1);
        run("BEGIN; SELECT pg_advisory_xact_lock(0, hashtext(current_schema()))");
        PGresult *entries = statement("entries", 0, nullptr);
        const int n = PQntuples(entries);
        for (int r = 0; r < n; ++r) {
            const char *rowid = PQgetvalue(entries, r, 0);
            const double quantity = QByteArray(PQgetvalue(entries, r, 2)).toDouble();
            command("SAVEPOINT r");
            const char *code = PQgetvalue(entries, r, 1);
            PGresult *stock = statement("seek", 1, &code);
            if (PQntuples(stock) > 0) {
                const QByteArray in =
                    QByteArray::number(QByteArray(PQgetvalue(stock, 0, 1)).toDouble() + quantity, 'g', 17);
                const QByteArray left =
                    QByteArray::number(QByteArray(PQgetvalue(stock, 0, 2)).toDouble() + quantity, 'g', 17);
                const char *values[] = {in.constData(), left.constData(), PQgetvalue(stock, 0, 0)};
                PQclear(statement("update", 3, values));
            }
            PQclear(stock);
            PQclear(statement("insert", 1, &rowid));
            PQclear(statement("mark", 1, &rowid));
            command("RELEASE SAVEPOINT r");
        }
        PQclear(entries);
        run("COMMIT");
        run("DELETE FROM tbpenerimaan_ WHERE \"Diposting\" = 1");
        run("DEALLOCATE ALL");
        return n;
    }

private:
    PGconn *m_conn;
    bool m_lean;
    std::vector<QByteArray> m_pending; // the lean client's commands waiting for the next statement

    void prepare(const char *name, const char *sql, int params)
    {
        PQclear(must(m_conn, PQprepare(m_conn, name, sql, params, nullptr)));
    }
    void command(const char *sql)
    {
        if (m_lean)
            m_pending.emplace_back(sql);
        else
            run(sql);
    }
    void run(const char *sql)
    {
        QByteArray text;
        for (const QByteArray &c : std::exchange(m_pending, {}))
            text += c + "; ";
        PQclear(must(m_conn, PQexec(m_conn, (text + sql).constData())));
    }
    // A prepared statement, after the waiting commands in one pipeline.
    PGresult *statement(const char *name, int params, const char *const *values)
    {
        if (m_pending.empty())
            return must(m_conn, PQexecPrepared(m_conn, name, params, values, nullptr, nullptr, 0));
        PQenterPipelineMode(m_conn);
        for (const QByteArray &c : m_pending)
            PQsendQueryParams(m_conn, c.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryPrepared(m_conn, name, params, values, nullptr, nullptr, 0);
        PQpipelineSync(m_conn);
        PGresult *last = nullptr;
        for (size_t i = 0; i <= m_pending.size(); ++i) {
            PGresult *result = must(m_conn, PQgetResult(m_conn));
            if (i == m_pending.size())
                last = result;
            else
                PQclear(result);
            PQclear(PQgetResult(m_conn)); // the null that ends each query's results
        }
        PQclear(PQgetResult(m_conn)); // the pipeline's sync
        PQexitPipelineMode(m_conn);
        m_pending.clear();
        return last;
    }
};

int remainingEntries(const QString &place)
{
    PGconn *conn = connect(place);
    PGresult *r = must(conn, PQexec(conn, "SELECT count(*) FROM tbpenerimaan_"));
    const int n = QByteArray(PQgetvalue(r, 0, 0)).toInt();
    PQclear(r);
    PQfinish(conn);
    return n;
}

void saveOurs(const QString &place, double *elapsed)
{
    InventoryStore store(StoreLocation::server(place));
    store.open();
    installLineTotalRule(store);
    *elapsed = seconds([&] { postReceipts(store, [] {}); });
}

// `posters` copies post the entry rows at once, each on its own connection; rows per second
// over the whole run.
double postAtOnce(const QString &place, int posters, int rows, bool straight)
{
    std::vector<std::thread> threads;
    const double s = seconds([&] {
        for (int i = 0; i < posters; ++i)
            threads.emplace_back([&] {
                if (straight) {
                    StraightSave(place, true).save();
                } else {
                    double ignored = 0;
                    saveOurs(place, &ignored);
                }
            });
        for (std::thread &t : threads)
            t.join();
    });
    if (remainingEntries(place) != 0) {
        fprintf(stderr, "entry rows left behind\n");
        exit(1);
    }
    return rows / s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    printf("%u cores\n", std::thread::hardware_concurrency());
    QTemporaryDir state;
    const QString stateDir = state.filePath(QStringLiteral("server"));
    const QString script = QStringLiteral(INVENTORY_TEST_SERVER_SCRIPT);
    if (QProcess::execute(script, {"start", stateDir, "tcp"}) != 0)
        return 1;
    auto readFile = [&](const char *name) {
        QFile f(QDir(stateDir).filePath(QString::fromLatin1(name)));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).trimmed();
    };
    const std::vector<std::pair<QString, QString>> transports = {
        {QStringLiteral("socket"), readFile("conninfo")}, {QStringLiteral("127.0.0.1"), readFile("conninfo-tcp")}};

    std::vector<int> sizes = {100000, 1000000, 10000000};
    if (qEnvironmentVariableIsSet("BENCH_SERVER_SIZES")) {
        sizes.clear();
        for (const QString &n : qEnvironmentVariable("BENCH_SERVER_SIZES").split(u',', Qt::SkipEmptyParts))
            sizes.push_back(n.toInt());
    }
    for (const int size : sizes) {
        printf("generating %d receipt history rows...\n", size);
        fflush(stdout);
        const QString schema = QStringLiteral("h%1").arg(size);
        makeSchema(transports.front().second, schema, 1000, size, 0);
        for (const bool gapped : {false, true}) {
            if (gapped) { // one row in 1,000 deleted, as by hand in the grid
                exec(inSchema(transports.front().second, schema),
                     QStringLiteral("DELETE FROM tbpenerimaan WHERE rowid % 1000 = 0"));
                exec(inSchema(transports.front().second, schema), QStringLiteral("VACUUM ANALYZE tbpenerimaan"));
            }
            const QString shape =
                QStringLiteral("%1 history rows%2").arg(size).arg(gapped ? QStringLiteral(", gapped") : QString());
            for (const auto &[name, conninfo] : transports) {
                const QString place = inSchema(conninfo, schema);
                const Reads ours = readsOurs(place);
                const Reads straight = readsStraight(place);
                report(QStringLiteral("first screen of %1, %2").arg(shape, name), ours.firstScreen / 1000,
                       straight.firstScreen / 1000, QStringLiteral("ms"));
                report(QStringLiteral("jump to the end of %1, %2").arg(shape, name), ours.end / 1000,
                       straight.end / 1000, QStringLiteral("ms"));
                report(QStringLiteral("jump to a far row of %1, %2").arg(shape, name), ours.far / 1000,
                       straight.far / 1000, QStringLiteral("ms"));
            }
        }
        printf("count(*) of %d history rows, straight libpq, socket: %.1f ms\n", size,
               countingMicros(inSchema(transports.front().second, schema)) / 1000);
    }

    std::vector<int> saves = {1000, 3000, 10000};
    if (qEnvironmentVariableIsSet("BENCH_SERVER_SAVES")) {
        saves.clear();
        for (const QString &n : qEnvironmentVariable("BENCH_SERVER_SAVES").split(u',', Qt::SkipEmptyParts))
            saves.push_back(n.toInt());
    }
    for (const int entries : saves) {
        for (const auto &[name, conninfo] : transports) {
            std::vector<double> ours, lean, apart;
            for (int run = 0; run < 5; ++run) {
                const QString place = inSchema(conninfo, QStringLiteral("save"));
                makeSchema(transports.front().second, QStringLiteral("save"), 1000, 0, entries);
                double elapsed = 0;
                saveOurs(place, &elapsed);
                ours.push_back(elapsed);
                if (remainingEntries(place) != 0)
                    return 1;
                for (const bool isLean : {true, false}) {
                    makeSchema(transports.front().second, QStringLiteral("save"), 1000, 0, entries);
                    StraightSave baseline(place, isLean);
                    (isLean ? lean : apart).push_back(seconds([&] { baseline.save(); }));
                    if (remainingEntries(place) != 0)
                        return 1;
                }
            }
            report(QStringLiteral("Save of %1 rows vs the lean client, %2").arg(entries).arg(name), median(ours) * 1e3,
                   median(lean) * 1e3, QStringLiteral("ms"));
            report(QStringLiteral("Save of %1 rows vs savepoints apart, %2").arg(entries).arg(name), median(ours) * 1e3,
                   median(apart) * 1e3, QStringLiteral("ms"));
        }
    }

    // One poster and four in turn, each from fresh tables; medians of 3 of each.
    const int rows = 10000;
    for (const auto &[name, conninfo] : transports) {
        for (const bool straight : {false, true}) { // straight: the lean client
            const QString place = inSchema(conninfo, QStringLiteral("four"));
            std::vector<double> ones, fours;
            for (int run = 0; run < 3; ++run) {
                makeSchema(transports.front().second, QStringLiteral("four"), 1000, 0, rows);
                ones.push_back(postAtOnce(place, 1, rows, straight));
                makeSchema(transports.front().second, QStringLiteral("four"), 1000, 0, rows);
                fours.push_back(postAtOnce(place, 4, rows, straight));
            }
            const double one = median(ones), four = median(fours);
            printf("%s, %s: %.0f rows/s with four posting at once, %.0f rows/s with one (ratio %.2f)\n",
                   straight ? "lean client" : "ours", qPrintable(name), four, one, four / one);
        }
    }
    printSummary();
    QProcess::execute(script, {"stop", stateDir});
    return 0;
}
