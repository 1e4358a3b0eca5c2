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
// Refuses ("Table file already exists: ...") when any of the five names in `directory` is
// taken, by a file or by a link, a dangling one too: a table file is never written through one.
void refuseExisting(const QString &directory);
// Creates the five empty files in `directory`; refuses to overwrite an existing file.
void createAll(const QString &directory);

} // namespace TableFiles
