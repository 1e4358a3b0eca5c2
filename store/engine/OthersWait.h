// Waiting for another copy of the program: how long the store waits when another workstation
// holds what a statement needs (a table it locked, the one writer's lock of a Save there), the
// same on every engine, and what the user is told meanwhile and when the wait runs out.
#pragma once

#include <QString>

namespace OthersWait {

// Long enough to outlast another workstation's Save of a few thousand rows.
constexpr int defaultMilliseconds = 30000;
// The server's bound on one statement: well beyond any statement of a clerk's action.
constexpr int statementBoundMilliseconds = 60000;

// The failure when the wait runs out: never the engine's own words, which name its locks.
inline QString busyMessage()
{
    return QStringLiteral("Another workstation is using the table; try again when it has finished.");
}

// What the window says while it waits.
inline QString forTables()
{
    return QStringLiteral("Waiting for another workstation that is using the tables\u2026");
}
inline QString forSave()
{
    return QStringLiteral("Waiting for a Save on another workstation to finish\u2026");
}
inline QString forBackup()
{
    return QStringLiteral("Waiting for a backup of the tables to finish\u2026");
}
inline QString forServer()
{
    return QStringLiteral("Waiting for the database server\u2026");
}

} // namespace OthersWait
