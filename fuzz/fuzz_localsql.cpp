// Fuzzes the local SQL parser with the five tables of the program. Beyond not crashing, every
// statement it accepts must compile, as it is handed to SQLite, on tables of the real shape with
// exactly as many parameters as it bound, and none of the typed text may reach SQLite as SQL
// (no single quote may survive into the condition: every literal is a bound parameter).
#include "LocalSql.h"
#include "SqliteDialect.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableColumns.h"
#include "TableFiles.h"
#include "TextForms.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

sqlite3 *schema = nullptr;

[[noreturn]] void fail(const char *what, const QString &sql)
{
    fprintf(stderr, "%s\n%s\n", what, qPrintable(sql));
    abort();
}

QString sqliteText(const LocalSql::Statement &s)
{
    QString sql;
    if (s.kind == LocalSql::Statement::Kind::Delete) {
        sql = QStringLiteral("DELETE FROM ") + TableColumns::quoted(s.tableName);
    } else {
        QStringList columns;
        for (const QString &c : s.columns)
            columns << TableColumns::quoted(c);
        sql = QStringLiteral("SELECT %1 FROM %2")
                  .arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(u','), TableColumns::quoted(s.tableName));
    }
    if (!s.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + s.where;
    QStringList order;
    for (const LocalSql::OrderTerm &t : s.orderBy)
        order << TableColumns::quoted(t.column) + (t.descending ? QStringLiteral(" DESC") : QString());
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(u',');
    return sql;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    sqlite3_open(":memory:", &schema);
    for (const QString &table : StoreSchema::tableNames())
        sqlite3_exec(schema, TableFiles::createStatement(table).toUtf8().constData(), nullptr, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const LocalSql::TableLookup lookup = StoreSchema::declaredTable;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    LocalSql::Statement s;
    try {
        s = LocalSql::parse(text, lookup, SqliteDialect());
    } catch (const StoreError &e) {
        if (e.message().isEmpty())
            fail("refused without a message", text);
        return 0;
    }
    if (s.where.contains(u'\''))
        fail("a literal reached the SQL text", s.where);
    const QString sql = sqliteText(s);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(schema, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(schema), sql);
    if (sqlite3_bind_parameter_count(stmt) != int(s.params.size()))
        fail("parameters bound differ from those in the SQL", sql);
    sqlite3_finalize(stmt);
    return 0;
}
