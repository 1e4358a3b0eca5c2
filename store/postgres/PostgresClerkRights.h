// The rights a clerk's role needs on the server: the five tables, what their triggers write (the
// row counts) and the schema that holds them. One list, behind `inventory-cli grant`, the help of
// `create` and check's naming of a right that is missing before a Save meets it.
#pragma once

#include <QString>
#include <QStringList>

class EngineConnection;

namespace PostgresClerkRights {

// The list for people: what a clerk's role needs, one line per kind of object.
QStringList described();
// Grants `role` every right of the list on the tables of the connection's schema, in one
// transaction; the role's name is quoted as an identifier, whatever it holds.
void grant(const QString &conninfo, const QString &role);
// What the connection's own role lacks of the list: one line per object, naming the missing
// rights and the server's refusal a Save or an edit would meet. Objects that do not exist (row
// counts a table was made without) are left to the opening, which copes without them.
QStringList lacks(EngineConnection &connection);

} // namespace PostgresClerkRights
