// The file change counter in a table file's header, which SQLite raises whenever a connection
// unlocks the file after changing it: documented as the way for readers to notice changes.
#pragma once

#include <QtGlobal>
#include <optional>

struct sqlite3;
struct sqlite3_file;

namespace ChangeCounter {

// SQLite's own handle of the file that `schema` of the connection names; null when it has none.
sqlite3_file *fileOf(sqlite3 *db, const char *schema);
// The counter as read through that handle; nullopt in WAL mode, where it is not kept up, or when
// the read fails.
std::optional<quint32> read(sqlite3_file *file);

} // namespace ChangeCounter
