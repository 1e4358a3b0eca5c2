// Statements run on a table file with plain SQLite, as another tool writes it: the tests' way
// to put into the files what the program itself would never write.
#pragma once

#include <QString>

namespace ForeignWrites {

// Runs `sql` on the SQLite file at `path`, made when missing; a failure fails the calling test.
void exec(const QString &path, const QString &sql);
// The same on the file of `table` in the folder `dir`.
void exec(const QString &dir, const QString &table, const QString &sql);

} // namespace ForeignWrites
