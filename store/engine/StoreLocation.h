// Where the five tables live: a folder of table files (the default, and all the program knows
// without being told otherwise), or a PostgreSQL database named by a libpq connection string.
// Server mode is chosen by the caller, never guessed from the text.
#pragma once

#include "OthersWait.h"

#include <QString>

struct StoreLocation {
    StoreLocation(QString folder) : directory(std::move(folder)) {} // NOLINT: a folder is the usual place
    static StoreLocation server(QString conninfo)
    {
        StoreLocation location{QString()};
        location.conninfo = std::move(conninfo);
        location.isServer = true;
        return location;
    }

    QString directory;
    QString conninfo; // libpq connection string or URI; passwords come from libpq's own files
    bool isServer = false;
    // How long a statement waits for another copy that holds what it needs (on a server the
    // session's lock_timeout, which the address's own options may set otherwise).
    int othersWaitMs = OthersWait::defaultMilliseconds;
    // On a server, the session's statement_timeout unless the address's options set it (0: no
    // bound); an answer that has not come a grace after it counts as a lost connection.
    int statementBoundMs = OthersWait::statementBoundMilliseconds;
    // A table file of at least this many bytes is counted apart when it opens (see
    // EngineCountApart); a smaller one is counted in less time than a connection and a thread
    // take to start, about a millisecond here (some 10,000 rows of the history tables).
    qint64 countApartFromBytes = qint64(1) << 20;
};
