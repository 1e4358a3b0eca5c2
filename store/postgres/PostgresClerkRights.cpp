// The list of a clerk's rights, and its three readings: a sentence per kind, GRANT statements,
// and the server's own answer to whether the connection's role holds each right.
#include "PostgresClerkRights.h"

#include "PostgresConnection.h"
#include "PostgresRowCensus.h"
#include "PostgresTables.h"
#include "SqlStatement.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableColumns.h"

#include <vector>

namespace PostgresClerkRights {

namespace {

// One kind of object and the rights a clerk needs on each of them. A clerk's window edits,
// adds and deletes rows of every table, so the five take all four; the count tables are written
// by the tables' triggers with the writer's rights.
struct Rights {
    const char *kind; // as GRANT and the refusal name it
    QStringList objects;
    QStringList privileges;
    // Appended as it stands right after the object names, so a text here brings its own leading
    // space and parentheses; empty adds nothing.
    const char *why;
};

// Every reading walks this list, so a new entry reaches the help, the grant and the check
// together. USAGE on the schema is not in it: described() and grant() each put that in themselves.
std::vector<Rights> list()
{
    return {
        {"TABLE", StoreSchema::tableNames(), {"SELECT", "INSERT", "UPDATE", "DELETE"}, ""},
        {"TABLE",
         {QLatin1String(PostgresRowCensus::countsName), QLatin1String(PostgresRowCensus::rangesName)},
         {"SELECT", "INSERT", "DELETE"},
         " (the row counts, which the tables' triggers write)"},
        {"SEQUENCE", {QLatin1String(PostgresRowCensus::foldsName)}, {"USAGE"}, " (used by the same triggers)"},
    };
}

QString lowered(const char *kind)
{
    return QString::fromLatin1(kind).toLower();
}

} // namespace

QStringList described()
{
    QStringList lines{QStringLiteral("USAGE on the tables' schema")};
    // The entry for the counts, with two objects, reads "SELECT, INSERT, DELETE on the tables a, b
    // (the row counts, ...)"; the one for the sequence has a single object and so gets no plural
    // s.
    for (const Rights &r : list())
        lines << QStringLiteral("%1 on the %2%3 %4%5")
                     .arg(r.privileges.join(QStringLiteral(", ")), lowered(r.kind),
                          QString(r.objects.size() > 1 ? QStringLiteral("s") : QString()),
                          r.objects.join(QStringLiteral(", ")), QLatin1String(r.why));
    return lines;
}

void grant(const QString &conninfo, const QString &role)
{
    PostgresConnection connection(conninfo);
    connection.connect();
    const QString schema = TableColumns::quoted(PostgresTables::currentSchema(connection));
    const QString grantee = TableColumns::quoted(role);
    // GRANT is transactional in PostgreSQL, so a failure halfway leaves the role with none of
    // these rights rather than some.
    connection.exec(QStringLiteral("BEGIN"));
    try {
        connection.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, grantee));
        for (const Rights &r : list()) {
            QStringList objects;
            // Schema and object are quoted apart, so the dot between them stays a separator:
            // "s"."a", "s"."b" in one GRANT.
            for (const QString &object : r.objects)
                objects << schema + u'.' + TableColumns::quoted(object);
            connection.exec(QStringLiteral("GRANT %1 ON %2 %3 TO %4")
                                .arg(r.privileges.join(QStringLiteral(", ")), QLatin1String(r.kind),
                                     objects.join(QStringLiteral(", ")), grantee));
        }
        connection.exec(QStringLiteral("COMMIT"));
    } catch (const StoreError &e) {
        // The ROLLBACK may fail too, for instance when the server cannot be reached again; that
        // second error is dropped so that the first one, which tells the cause, is reported.
        try {
            connection.exec(QStringLiteral("ROLLBACK"));
        } catch (const StoreError &) {
        }
        throw StoreError(QStringLiteral("Cannot give role %1 a clerk's rights in database %2: %3")
                             .arg(grantee, connection.holderOf({}), e.message()));
    }
}

QStringList lacks(EngineConnection &connection)
{
    QStringList lines;
    // Sequences and tables have different privilege functions, and has_table_privilege refuses
    // USAGE as a name, hence the CASE on relkind. ?1 is compared without being lowered, so the
    // list's names must be lower case to match. True sorts after false, so DESC puts the exact
    // spelling first.
    SqlStatement ask(
        &connection,
        QStringLiteral("SELECT current_user, CASE WHEN c.relkind = 'S' THEN has_sequence_privilege(c.oid, ?2::text) "
                       "ELSE has_table_privilege(c.oid, ?2::text) END FROM pg_class c "
                       "WHERE c.relnamespace = %1 AND lower(c.relname) = ?1 "
                       "ORDER BY c.relname = ?1 DESC LIMIT 1")
            .arg(PostgresTables::currentSchemaOid()));
    for (const Rights &r : list()) {
        for (const QString &object : r.objects) {
            QStringList missing;
            QString role;
            for (const QString &privilege : r.privileges) {
                ask.bind(1, object);
                ask.bind(2, privilege);
                // No row means the object is not in the schema: nothing is added to missing, and
                // the object gets no line.
                if (ask.step()) {
                    role = ask.column(0).toString();
                    if (ask.columnInt(1) == 0)
                        missing << privilege;
                }
                // The one statement serves every pair of object and privilege, so it is reset
                // before the next bind.
                ask.reset();
            }
            // A missing right implies a row was read, so role is filled in whenever this line is
            // written.
            if (!missing.isEmpty())
                lines << QStringLiteral("%1: role %2 lacks %3 on it; a Save or an edit that needs it fails with "
                                        "\"permission denied for %4 %5\"")
                             .arg(connection.nameOf(object), TableColumns::quoted(role),
                                  missing.join(QStringLiteral(", ")), lowered(r.kind), object);
        }
    }
    return lines;
}

} // namespace PostgresClerkRights
