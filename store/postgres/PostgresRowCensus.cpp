// The count tables, their triggers, and the reads of a table's count and of rowid positions.
#include "PostgresRowCensus.h"

#include "PostgresStatement.h"
#include "StoreError.h"
#include "TableColumns.h"

#include <QStringList>

namespace {

// Rowids per range: a position is found by summing the ranges before it (10^7 rows make about
// 2,400) and skipping at most this many index entries inside its own.
constexpr int rangeBits = 12;
// Write statements between two folds of a table's deltas: the reads sum at most about this
// many deltas beyond one row per range.
constexpr int foldEvery = 512;

QString quoted(const QString &name)
{
    return TableColumns::quoted(name);
}

QString literal(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString countsTable(const QString &schema)
{
    return quoted(schema) + u'.' + QLatin1String(PostgresRowCensus::countsName);
}

QString rangesTable(const QString &schema)
{
    return quoted(schema) + u'.' + QLatin1String(PostgresRowCensus::rangesName);
}

// The first rowid of the range of `rowid`, an SQL expression.
QString rangeOf(const QString &rowid)
{
    return QStringLiteral("(%1 >> %2 << %2)").arg(rowid).arg(rangeBits);
}

// A function body as a string literal: the schema's name, whatever it holds, cannot end it.
QString function(const QString &name, const QString &body)
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS %2")
        .arg(name, literal(body));
}

QStringList commonStatements(const QString &schema)
{
    const QString counts = countsTable(schema), ranges = rangesTable(schema);
    const QString folds = quoted(schema) + u'.' + QLatin1String(PostgresRowCensus::foldsName);
    const QString delta = QStringLiteral(
        "INSERT INTO %1 SELECT TG_TABLE_NAME, %3count(*) FROM %4 HAVING count(*) > 0;\n"
        "INSERT INTO %2 SELECT TG_TABLE_NAME, %5, %3count(*) FROM %4 GROUP BY 2;\n");
    const QString body =
        QStringLiteral("BEGIN\nIF TG_OP = 'INSERT' THEN\n")
        + delta.arg(counts, ranges, QString(), QStringLiteral("added"), rangeOf("rowid"))
        + QStringLiteral("ELSIF TG_OP = 'DELETE' THEN\n")
        + delta.arg(counts, ranges, QStringLiteral("-"), QStringLiteral("gone"), rangeOf("rowid"))
        + QStringLiteral(
              "ELSE\nDELETE FROM %1 WHERE table_name = TG_TABLE_NAME;\nDELETE FROM %2 WHERE table_name = "
              "TG_TABLE_NAME;\n"
              "RETURN NULL;\nEND IF;\n"
              // Only what this statement deletes is summed: deltas another fold has
              // taken meanwhile are skipped, so none is counted twice.
              "IF mod(nextval(%3), %4) = 0 THEN\n"
              "WITH folded AS (DELETE FROM %1 WHERE table_name = TG_TABLE_NAME RETURNING n)\n"
              "INSERT INTO %1 SELECT TG_TABLE_NAME, sum(n) FROM folded HAVING count(*) > 0;\n"
              "WITH several AS (SELECT rowids_from FROM %2 WHERE table_name = TG_TABLE_NAME GROUP BY rowids_from "
              "HAVING count(*) > 1),\n"
              "folded AS (DELETE FROM %2 WHERE table_name = TG_TABLE_NAME AND rowids_from IN (SELECT rowids_from FROM "
              "several) "
              "RETURNING rowids_from, n)\n"
              "INSERT INTO %2 SELECT TG_TABLE_NAME, rowids_from, sum(n) FROM folded GROUP BY rowids_from HAVING sum(n) "
              "<> 0;\n"
              "END IF;\nRETURN NULL;\nEND")
              .arg(counts, ranges, literal(folds), QString::number(foldEvery));
    const QString moved =
        QStringLiteral(
            "BEGIN\nINSERT INTO %1 VALUES (TG_TABLE_NAME, %2, -1), (TG_TABLE_NAME, %3, 1);\nRETURN NULL;\nEND")
            .arg(ranges, rangeOf("OLD.rowid"), rangeOf("NEW.rowid"));
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (table_name text NOT NULL, n bigint NOT NULL)").arg(counts),
        QStringLiteral("CREATE INDEX IF NOT EXISTS inventory_row_counts_table ON %1 (table_name)").arg(counts),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (table_name text NOT NULL, rowids_from bigint NOT NULL, n bigint NOT NULL)")
            .arg(ranges),
        QStringLiteral("CREATE INDEX IF NOT EXISTS inventory_rowid_ranges_table ON %1 (table_name, rowids_from)")
            .arg(ranges),
        QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(folds),
        function(quoted(schema) + QStringLiteral(".inventory_count_rows"), body),
        function(quoted(schema) + QStringLiteral(".inventory_count_moved"), moved),
    };
}

// Counts the table's rows as they stand (writers held off by the caller) and makes its triggers.
QStringList tableStatements(const QString &schema, const QString &table)
{
    const QString t = quoted(schema) + u'.' + quoted(table);
    const QString counts = countsTable(schema), ranges = rangesTable(schema);
    const QString rows = quoted(schema) + QStringLiteral(".inventory_count_rows()");
    return {
        QStringLiteral("DELETE FROM %1 WHERE table_name = %2").arg(counts, literal(table)),
        QStringLiteral("DELETE FROM %1 WHERE table_name = %2").arg(ranges, literal(table)),
        QStringLiteral("INSERT INTO %1 SELECT %2, count(*) FROM %3 HAVING count(*) > 0").arg(counts, literal(table), t),
        QStringLiteral("INSERT INTO %1 SELECT %2, %3, count(*) FROM %4 GROUP BY 2")
            .arg(ranges, literal(table), rangeOf("rowid"), t),
        QStringLiteral(
            "CREATE OR REPLACE TRIGGER inventory_count_insert AFTER INSERT ON %1 REFERENCING NEW TABLE AS added "
            "FOR EACH STATEMENT EXECUTE FUNCTION %2")
            .arg(t, rows),
        QStringLiteral(
            "CREATE OR REPLACE TRIGGER inventory_count_delete AFTER DELETE ON %1 REFERENCING OLD TABLE AS gone "
            "FOR EACH STATEMENT EXECUTE FUNCTION %2")
            .arg(t, rows),
        QStringLiteral("CREATE OR REPLACE TRIGGER inventory_count_truncate AFTER TRUNCATE ON %1 "
                       "FOR EACH STATEMENT EXECUTE FUNCTION %2")
            .arg(t, rows),
        // The row key is generated, but UPDATE ... SET rowid = DEFAULT still moves a row.
        QStringLiteral("CREATE OR REPLACE TRIGGER inventory_count_moved AFTER UPDATE OF rowid ON %1 FOR EACH ROW "
                       "WHEN (OLD.rowid IS DISTINCT FROM NEW.rowid) EXECUTE FUNCTION %2.inventory_count_moved()")
            .arg(t, quoted(schema)),
    };
}

} // namespace

const char *const PostgresRowCensus::countsName = "inventory_row_counts";
const char *const PostgresRowCensus::rangesName = "inventory_rowid_ranges";
const char *const PostgresRowCensus::foldsName = "inventory_count_folds";

QStringList PostgresRowCensus::createStatements(const QString &schema, const QStringList &tables)
{
    QStringList statements = commonStatements(schema);
    for (const QString &table : tables)
        statements << tableStatements(schema, table);
    return statements;
}

QStringList PostgresRowCensus::addStatements(const QString &schema, const QString &table)
{
    // First of all, so that two copies adding at once do not race; a writer at work makes it
    // fail at once rather than keep the opening waiting.
    return QStringList{
               QStringLiteral("LOCK TABLE %1.%2 IN SHARE ROW EXCLUSIVE MODE NOWAIT").arg(quoted(schema), quoted(table))}
           << commonStatements(schema) << tableStatements(schema, table);
}

bool PostgresRowCensus::addIfSafe(PostgresConnection::Impl &link, const QString &table)
{
    if (PQtransactionStatus(link.conn) != PQTRANS_IDLE)
        return false;
    try {
        link.run(QStringLiteral("BEGIN"));
        for (const QString &statement : addStatements(link.schema, table))
            link.run(statement);
        link.run(QStringLiteral("COMMIT"));
        return true;
    } catch (const StoreError &) {
        // Not ours to change, or in use: its rows are counted by reading them, and adding the
        // counts is tried again at its next opening.
        if (link.usable())
            link.execQuietly("ROLLBACK");
        return false;
    }
}

QStringList PostgresRowCensus::dropStatements(const QString &schema)
{
    const QString s = quoted(schema);
    return {QStringLiteral("DROP TABLE IF EXISTS %1, %2").arg(countsTable(schema), rangesTable(schema)),
            QStringLiteral("DROP SEQUENCE IF EXISTS %1.%2").arg(s, QLatin1String(foldsName)),
            QStringLiteral("DROP FUNCTION IF EXISTS %1.inventory_count_rows(), %1.inventory_count_moved()").arg(s)};
}

QString PostgresRowCensus::keptCondition()
{
    auto readable = [](const char *table) {
        return QStringLiteral("coalesce(has_table_privilege(to_regclass(quote_ident(current_schema()) || '.%1'), "
                              "'SELECT'), false)")
            .arg(QLatin1String(table));
    };
    return QStringLiteral("(SELECT count(*) FROM pg_trigger WHERE tgrelid = c.oid AND tgenabled <> 'D' AND tgname IN "
                          "('inventory_count_insert', 'inventory_count_delete', 'inventory_count_truncate', "
                          "'inventory_count_moved')) = 4 AND %1 AND %2")
        .arg(readable(countsName), readable(rangesName));
}

PostgresRowCensus::PostgresRowCensus(PostgresConnection::Impl &link, const QString &tableName)
    : m_link(link), m_tableName(tableName), m_qualified(quoted(link.schema) + u'.' + quoted(tableName))
{
}

PostgresRowCensus::~PostgresRowCensus() = default;

namespace {

PostgresStatement &made(std::unique_ptr<PostgresStatement> &st, PostgresConnection::Impl &link, const QString &sql)
{
    if (!st)
        st = std::make_unique<PostgresStatement>(link, sql);
    return *st;
}

// What `read` makes of the statement's one row (or of none), the statement reset either way.
template <typename Read>
auto readOne(PostgresStatement &st, Read read)
{
    try {
        auto value = read(st.step());
        st.reset();
        return value;
    } catch (...) {
        st.reset();
        throw;
    }
}

} // namespace

EngineRowCensus::Extent PostgresRowCensus::extent()
{
    // One statement, so the count and the rowid range come from one snapshot.
    const QString sql = QStringLiteral("SELECT (SELECT coalesce(sum(n), 0) FROM %1 WHERE table_name = ?1), "
                                       "(SELECT min(rowid) FROM %2), (SELECT max(rowid) FROM %2)")
                            .arg(countsTable(m_link.schema), m_qualified);
    PostgresStatement &st = made(m_extent, m_link, sql);
    st.bind(1, m_tableName);
    return readOne(st, [&](bool found) {
        Extent e;
        if (found) {
            e.count = st.columnInt(0);
            e.firstRowid = st.columnInt(1);
            e.lastRowid = st.columnInt(2);
        }
        return e;
    });
}

qint64 PostgresRowCensus::rowsBefore(qint64 rowid)
{
    const QString sql =
        QStringLiteral("SELECT coalesce((SELECT sum(n) FROM %1 WHERE table_name = ?1 AND rowids_from < %3), 0) "
                       "+ (SELECT count(*) FROM %2 WHERE rowid >= %3 AND rowid < ?2::bigint)")
            .arg(rangesTable(m_link.schema), m_qualified, rangeOf(QStringLiteral("?2::bigint")));
    PostgresStatement &st = made(m_before, m_link, sql);
    st.bind(1, m_tableName);
    st.bind(2, rowid);
    return readOne(st, [&](bool found) { return found ? st.columnInt(0) : qint64(0); });
}

std::optional<qint64> PostgresRowCensus::rowidAt(qint64 position)
{
    // The range holding the position, by the sums of the ranges before it, then a skip of at
    // most one range's rows through the row key's index, run once. Bounded by the range's end
    // too, so that the planner sees how little it costs whatever the table's size: a plan it
    // takes for dear is compiled first (JIT), which costs a hundred times the skip.
    const QString sql =
        QStringLiteral(
            "WITH ranges AS (SELECT rowids_from, sum(n) AS n FROM %1 WHERE table_name = ?1 GROUP BY rowids_from), "
            "placed AS (SELECT rowids_from, n, sum(n) OVER (ORDER BY rowids_from) - n AS before FROM ranges) "
            "SELECT (SELECT rowid FROM %2 WHERE rowid >= placed.rowids_from AND rowid <= placed.rowids_from + %3 ORDER "
            "BY rowid "
            "OFFSET (?2::bigint - placed.before)::bigint LIMIT 1) "
            "FROM (SELECT rowids_from, before FROM placed WHERE before <= ?2::bigint AND ?2::bigint < before + n LIMIT "
            "1) AS placed")
            .arg(rangesTable(m_link.schema), m_qualified, QString::number((1 << rangeBits) - 1));
    PostgresStatement &st = made(m_at, m_link, sql);
    st.bind(1, m_tableName);
    st.bind(2, position);
    return readOne(st, [&](bool found) -> std::optional<qint64> {
        if (!found || !st.column(0).isValid())
            return std::nullopt;
        return st.columnInt(0);
    });
}
