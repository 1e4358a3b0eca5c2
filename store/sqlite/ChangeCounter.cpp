// Reading the change counter through SQLite's handle of the file.
#include "ChangeCounter.h"

#include <QtEndian>
#include <sqlite3.h>

sqlite3_file *ChangeCounter::fileOf(sqlite3 *db, const char *schema)
{
    sqlite3_file *file = nullptr;
    // A handle whose pMethods is null is not open, and read() calls xRead through that pointer
    // untested.
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return file;
}

std::optional<quint32> ChangeCounter::read(sqlite3_file *file)
{
    uchar header[10]; // bytes 18 to 27
    if (!file || file->pMethods->xRead(file, header, sizeof header, 18) != SQLITE_OK || header[0] == 2
        || header[1] == 2)
        return std::nullopt;
    // The read starts at byte 18, so this is byte 24; 00 00 01 02 there gives 258.
    return qFromBigEndian<quint32>(header + 6);
}
