// Plain SQLite or libpq reads of the tables, never through the store.
#include "Ledger.h"

#include "TableFiles.h"
#include "TestStore.h"

#include <QDir>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace Ledger {

namespace {

std::vector<QVariantList> selectOnServer(const QString &conninfo, const QString &sql)
{
    std::vector<QVariantList> rows;
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(result); ++r) {
            QVariantList row;
            for (int c = 0; c < PQnfields(result); ++c) {
                const Oid type = PQftype(result, c);
                if (PQgetisnull(result, r, c))
                    row << QVariant();
                else if (type == 20 || type == 21 || type == 23 || type == 700 || type == 701 || type == 1700) // numbers
                    row << QByteArray(PQgetvalue(result, r, c)).toDouble();
                else
                    row << QString::fromUtf8(PQgetvalue(result, r, c));
            }
            rows.push_back(row);
        }
    } else {
        rows.push_back({QStringLiteral("error: ") + QString::fromUtf8(PQerrorMessage(conn))});
    }
    PQclear(result);
    PQfinish(conn);
    return rows;
}

} // namespace

std::vector<QVariantList> select(const QString &dir, const QString &table, const QString &sql)
{
    if (const StoreLocation place = TestStore::locationOf(dir); place.isServer)
        return selectOnServer(place.conninfo, sql);
    std::vector<QVariantList> rows;
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(QDir(dir).filePath(TableFiles::fileName(table)));
    // Read-write (never create), so that a hot journal left by a killed writer is rolled back as
    // any later reader would do; a read-only connection could not.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    row << sqlite3_column_double(stmt, i);
                    break;
                default:
                    row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
                }
            }
            rows.push_back(row);
        }
    } else {
        rows.push_back({QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))});
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QString integrityProblems(const QString &dir)
{
    QStringList problems;
    if (TestStore::locationOf(dir).isServer)
        return QString();
    for (const QString &table : TableFiles::tableNames()) {
        const auto rows = select(dir, table, QStringLiteral("PRAGMA integrity_check"));
        if (rows.size() != 1 || rows.front().value(0).toString() != QLatin1String("ok"))
            problems << table + QStringLiteral(": ")
                            + (rows.empty() ? QStringLiteral("cannot be read") : rows.front().value(0).toString());
    }
    return problems.join(u'\n');
}

QMap<QString, StockRow> stock(const QString &dir)
{
    QMap<QString, StockRow> out;
    for (const QVariantList &r : select(dir, QStringLiteral("tbpersediaan"),
                                        QStringLiteral("SELECT \"Kode Barang\", \"Banyak Barang Masuk\", "
                                                       "\"Banyak Barang Keluar\", \"Stock Akhir\" FROM tbpersediaan")))
        out.insert(r.value(0).toString(), {r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble()});
    return out;
}

QMap<QString, double> quantities(const QString &dir, const QString &table)
{
    const QString field = table.startsWith(QLatin1String("tbpenerimaan")) ? QStringLiteral("Banyak Barang Masuk")
                                                                          : QStringLiteral("Banyak Barang Keluar");
    QMap<QString, double> out;
    for (const QVariantList &r : select(dir, table,
                                        QStringLiteral("SELECT \"Kode Barang\", \"%1\" FROM %2").arg(field, table)))
        out[r.value(0).toString()] += r.value(1).toDouble();
    return out;
}

QStringList column(const QString &dir, const QString &table, const QString &name)
{
    QStringList out;
    for (const QVariantList &r :
         select(dir, table, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(TableFiles::quotedName(name), table)))
        out << r.value(0).toString();
    return out;
}

int markedRows(const QString &dir, const QString &table)
{
    const auto rows = select(dir, table,
                             QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                 .arg(table, TableFiles::quotedName(TableFiles::postingMarkColumn())));
    return rows.empty() ? -1 : rows.front().value(0).toInt();
}

QString sumProblems(const QString &dir, const QMap<QString, StockRow> &before)
{
    const QMap<QString, StockRow> after = stock(dir);
    const QMap<QString, double> received = quantities(dir, QStringLiteral("tbpenerimaan"));
    const QMap<QString, double> issued = quantities(dir, QStringLiteral("tbpengeluaran"));
    QStringList codes = after.keys() + before.keys() + received.keys() + issued.keys();
    codes.removeDuplicates();
    for (const QString &code : codes) {
        const StockRow start = before.value(code);
        const StockRow expected{start.received + received.value(code), start.issued + issued.value(code),
                                start.received + received.value(code) - start.issued - issued.value(code)};
        const StockRow actual = after.value(code);
        if (!(actual == expected) || (!after.contains(code) && received.contains(code)))
            return QStringLiteral("%1: stock row holds %2/%3/%4, its history makes %5/%6/%7")
                .arg(code)
                .arg(actual.received).arg(actual.issued).arg(actual.onHand)
                .arg(expected.received).arg(expected.issued).arg(expected.onHand);
    }
    return QString();
}

} // namespace Ledger
