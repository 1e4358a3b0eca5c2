// The five tables made in a database: the files' names and columns, dates as `date`, numbers
// as `double precision`, texts as `varchar(n)` in byte order (COLLATE "C", the order of the
// files and of the store's own key comparisons), the hidden `rowid` row key, and on each table
// the statement trigger that tells other copies of its commits.
#pragma once

#include <QString>

class PostgresConnection;

namespace PostgresTables {

// Creates the five empty tables in one transaction; refuses when any of them exists.
void createAll(const QString &conninfo);
// Whether any of the five exists.
bool anyExists(const QString &conninfo);
// Drops the five, for a create whose filling failed.
void dropAll(const QString &conninfo);
// The connection's current schema, as its name is stored.
QString currentSchema(PostgresConnection &connection);
// SQL for the oid of the connection's current schema, found by its stored name: a cast of the
// name to regnamespace reads it as an identifier, so "Gudang" would be looked for as gudang.
QString currentSchemaOid();

} // namespace PostgresTables
