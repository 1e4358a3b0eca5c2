// CREATE TABLE and trigger text for the server, run through the engine's own connection.
#include "PostgresTables.h"

#include "PostgresConnection.h"
#include "PostgresRowCensus.h"
#include "SqlStatement.h"
#include "StoreError.h"
#include "StoreSchema.h"

#include <QStringList>

namespace PostgresTables {

namespace {

QString declaredType(const StoreSchema::Field &field)
{
    switch (field.kind) {
    case FieldKind::String:
        // The "C" collation compares bytes, so sorting and comparing do not depend on the locale
        // of the server. The size counts characters, and a longer text is refused.
        return QStringLiteral("varchar(%1) COLLATE \"C\"").arg(field.size);
    case FieldKind::Float:
        return QStringLiteral("double precision");
    case FieldKind::Date:
        return QStringLiteral("date");
    }
    return QString();
}

QString createStatement(const QString &tableName)
{
    QStringList columns;
    for (const StoreSchema::Field &field : StoreSchema::fields(tableName)) {
        QString column = TableColumns::quoted(field.name) + u' ' + declaredType(field);
        if (tableName == u"tbpersediaan" && field.name == u"Kode Barang")
            column += QStringLiteral(" NOT NULL PRIMARY KEY");
        columns << column;
    }
    if (StoreSchema::isEntryTable(tableName))
        columns << TableColumns::quoted(StoreSchema::postingMarkColumn()) + QStringLiteral(" integer");
    // PostgresStatement adds RETURNING rowid to inserts, so every table needs this column. ALWAYS
    // makes the server refuse a plain INSERT that brings its own value, and UNIQUE gives the
    // column an index for reads by key.
    columns << QStringLiteral("rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE NOT NULL");
    // Both texts go into one arg() call, so a percent sign with a digit inside a name is not taken
    // for a place mark.
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(TableColumns::quoted(tableName), columns.join(QStringLiteral(", ")));
}

// The payload names the schema too, so copies working on other schemas of the database are
// not disturbed.
const char *const notifyFunction =
    "CREATE OR REPLACE FUNCTION inventory_notify() RETURNS trigger LANGUAGE plpgsql AS "
    "$$BEGIN PERFORM pg_notify('inventory_changes', TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME); RETURN NULL; END$$";

// Fires once per statement, however many rows it touches, and the server delivers the notification
// only when the transaction commits. The function must exist before this runs.
QString triggerStatement(const QString &tableName)
{
    return QStringLiteral("CREATE TRIGGER inventory_notify AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                          "FOR EACH STATEMENT EXECUTE FUNCTION inventory_notify()")
        .arg(TableColumns::quoted(tableName));
}

// Gives the first of the store's names already taken in the current schema, or an empty string.
// Case is ignored, and pg_class also lists views, indexes and sequences, so any of these with such
// a name counts.
QString existing(PostgresConnection &connection)
{
    SqlStatement st(
        &connection,
        QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = %1 AND lower(relname) = lower(?1)")
            .arg(currentSchemaOid()));
    for (const QString &table : StoreSchema::tableNames()) {
        st.bind(1, table);
        const bool found = st.step();
        // Needed before the next name is bound: without it step() would move along the old result
        // instead of asking again.
        st.reset();
        if (found)
            return table;
    }
    return QString();
}

} // namespace

QString currentSchema(PostgresConnection &connection)
{
    SqlStatement st(&connection, QStringLiteral("SELECT current_schema()"));
    // The server answers NULL when no schema of the search path exists, which becomes an empty
    // string here.
    const QString schema = st.step() ? st.column(0).toString() : QString();
    st.reset();
    return schema;
}

// A piece of SQL to set into a larger query, not a value: the server works it out on whichever
// connection runs that query.
QString currentSchemaOid()
{
    return QStringLiteral("(SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
}

void createAll(const QString &conninfo)
{
    PostgresConnection connection(conninfo);
    connection.connect();
    if (const QString table = existing(connection); !table.isEmpty())
        throw StoreError(QStringLiteral("Table already exists: %1").arg(connection.placeOf(table)));
    // CREATE TABLE, functions and triggers are transactional on this server, so a failure at any
    // table takes back those made before it.
    connection.exec(QStringLiteral("BEGIN"));
    try {
        // Comes first because each table's trigger names this function.
        connection.exec(QString::fromLatin1(notifyFunction));
        for (const QString &table : StoreSchema::tableNames()) {
            connection.exec(createStatement(table));
            connection.exec(triggerStatement(table));
        }
        for (const QString &statement :
             PostgresRowCensus::createStatements(currentSchema(connection), StoreSchema::tableNames()))
            connection.exec(statement);
        connection.exec(QStringLiteral("COMMIT"));
    } catch (const StoreError &e) {
        // A ROLLBACK that fails is ignored so that the first error is the one reported; if the
        // connection is gone, the server drops the open transaction itself.
        try {
            connection.exec(QStringLiteral("ROLLBACK"));
        } catch (const StoreError &) {
        }
        throw StoreError(
            QStringLiteral("Cannot create the tables in database %1: %2").arg(connection.holderOf({}), e.message()));
    }
}

bool anyExists(const QString &conninfo)
{
    PostgresConnection connection(conninfo);
    connection.connect();
    // One name found is enough, so a partly made set of tables also gives true.
    return !existing(connection).isEmpty();
}

void dropAll(const QString &conninfo)
{
    PostgresConnection connection(conninfo);
    connection.connect();
    QStringList quoted;
    for (const QString &table : StoreSchema::tableNames())
        quoted << TableColumns::quoted(table);
    // One statement for all the tables, so they go together or not at all, and names that do not
    // exist are skipped. Their triggers go with them, which frees the count functions to be
    // dropped next.
    connection.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted.join(QStringLiteral(", "))));
    for (const QString &statement : PostgresRowCensus::dropStatements(currentSchema(connection)))
        connection.exec(statement);
}

} // namespace PostgresTables
