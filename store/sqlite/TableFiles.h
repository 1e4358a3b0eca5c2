// The five tables as SQLite files: the file of each, and how a fresh set is created. The program
// never creates a file; the command-line tool and the tests do.
#pragma once

#include <QString>

namespace TableFiles {

QString fileName(const QString &tableName); // "<tableName>.db"
// CREATE TABLE text of one table: VARCHAR(n), DOUBLE, DATE; the stock table keyed on "Kode Barang".
QString createStatement(const QString &tableName);
// Refuses ("Table file already exists: ...") when any of the five names in `directory` is
// taken, by a file or by a link, a dangling one too: a table file is never written through one.
void refuseExisting(const QString &directory);
// Creates the five empty files in `directory`; refuses to overwrite an existing file.
void createAll(const QString &directory);

} // namespace TableFiles
