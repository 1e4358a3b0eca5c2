// Who may write a file, as the users sharing a folder meet it: a table file needs its folder
// writable too (its journal is made beside it), and a side file the same writers as its table.
// POSIX answers with permission bits and groups; Windows would answer from the files' ACLs.
#pragma once

#include <QString>

namespace FileAccess {

// Whether this user may write `path` and make files in its folder.
bool canWrite(const QString &path);
// Whether this user may write the file itself, its folder aside: which of the two a table that
// opened read-only lacks.
bool canWriteFile(const QString &path);

// How a side file's access falls short of the file it serves, for the users sharing the folder.
struct Shortfall {
    enum class Kind { None, FewerWriters, OtherGroup } kind = Kind::None;
    QString sideMode, fileMode; // as the system shows them (octal bits), for FewerWriters
};
// None too when either file cannot be read.
Shortfall sideFileShortfall(const QString &file, const QString &side);

} // namespace FileAccess
