// The five tables as SQLite files: the file of each, and how a fresh set is created. The program
// never creates a file; the command-line tool and the tests do.
#pragma once

#include <QByteArray>
#include <QString>

namespace TableFiles {

QString fileName(const QString &tableName); // "<tableName>.db"
// A file's path as sqlite3_open_v2 takes it: the system's own bytes on POSIX, UTF-8 on Windows,
// whose SQLite turns it into UTF-16 (the local 8-bit code page would lose characters).
QByteArray openName(const QString &path);
// CREATE TABLE text of one table: VARCHAR(n), DOUBLE, DATE; the stock table keyed on "Kode Barang".
QString createStatement(const QString &tableName);
// Refuses ("Table file already exists: ...", or for a link, a dangling one too, "Refused to
// write through a symbolic link: ...") when any of the five names in `directory` is taken.
void refuseExisting(const QString &directory);
// Makes an empty file at `path` that nobody else can have made or linked: refused when the
// name is taken, a link saying so, and never made through one; with the bits and group of
// `model` when given. Returns the path to open it by, its folders resolved (SQLite's
// SQLITE_OPEN_NOFOLLOW refuses a link anywhere in a path). Throws StoreError.
QString makeEmptyFile(const QString &path, const QString &model = {});
// Creates the five empty files in `directory`; refuses to overwrite an existing file.
void createAll(const QString &directory);

} // namespace TableFiles
