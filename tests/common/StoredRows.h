// What a store holds, read from outside with plain SQLite or plain libpq and never through the
// store, so that a fault of the store's own reading cannot hide a fault of its writing. The
// same reads serve a folder of table files and a schema on the test server.
#pragma once

#include "StoreLocation.h"
#include "TableFiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QVariant>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace StoredRows {

namespace detail {

// The server's hidden row key, which a table file keeps out of its columns.
inline bool isRowKey(const char *name)
{
    return qstrcmp(name, "rowid") == 0;
}

inline std::vector<QVariantList> selectOnServer(const QString &conninfo, const QString &sql, bool hideRowKey)
{
    std::vector<QVariantList> rows;
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(result); ++r) {
            QVariantList row;
            for (int c = 0; c < PQnfields(result); ++c) {
                const Oid type = PQftype(result, c);
                if (hideRowKey && isRowKey(PQfname(result, c)))
                    continue;
                if (PQgetisnull(result, r, c))
                    row << QVariant();
                else if (type == 20 || type == 21 || type == 23 || type == 700 || type == 701
                         || type == 1700) // numbers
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

inline std::vector<QVariantList> selectOnFile(const QString &path, const QString &sql)
{
    std::vector<QVariantList> rows;
    sqlite3 *db = nullptr;
    // Read-write (never create), so that a hot journal left by a killed writer is rolled back as
    // any later reader would do; a read-only connection could not.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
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

inline std::vector<QVariantList> select(const StoreLocation &place, const QString &table, const QString &sql,
                                        bool hideRowKey)
{
    if (place.isServer)
        return selectOnServer(place.conninfo, sql, hideRowKey);
    return selectOnFile(QDir(place.directory).filePath(TableFiles::fileName(table)), sql);
}

} // namespace detail

// Runs `sql` on one table of the store and returns every row's columns: numbers as doubles,
// NULL as an invalid value; a failure as one row holding "error: " and the engine's message.
inline std::vector<QVariantList> select(const StoreLocation &place, const QString &table, const QString &sql)
{
    return detail::select(place, table, sql, false);
}

// Every row of one table in its stored order, its columns' values joined by "|": NULL as "~",
// numbers in their shortest form ("2.5", "1000"), so that both stores read alike. The server's
// hidden row key is left out of "*".
inline QStringList texts(const StoreLocation &place, const QString &table, const QString &columns = QStringLiteral("*"))
{
    QStringList out;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table);
    for (const QVariantList &row : detail::select(place, table, sql, columns == u"*")) {
        QStringList cells;
        for (const QVariant &cell : row) {
            if (!cell.isValid())
                cells << QStringLiteral("~");
            else if (cell.typeId() == QMetaType::Double)
                cells << QString::number(cell.toDouble(), 'g', QLocale::FloatingPointShortest);
            else
                cells << cell.toString();
        }
        out << cells.join(u'|');
    }
    return out;
}

// One number, the first column of the first row of `sql`; NaN when there is none.
inline double number(const StoreLocation &place, const QString &table, const QString &sql)
{
    const auto rows = select(place, table, sql);
    if (rows.empty() || rows.front().isEmpty() || rows.front().front().typeId() != QMetaType::Double)
        return qQNaN();
    return rows.front().front().toDouble();
}

} // namespace StoredRows
