// The five table files: their names, columns and declared types, and how a fresh set is
// created. The program never creates a file; the command-line tool and the tests do.
#pragma once

#include <QString>
#include <QStringList>

namespace TableFiles {

// "tbpersediaan", "tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_", in the order they open.
QStringList tableNames();
QString fileName(const QString &tableName); // "<tableName>.db"
// Name of the posting-mark column carried by the two entry tables.
QString postingMarkColumn();
// CREATE TABLE text of one table: VARCHAR(n), DOUBLE, DATE; the stock table keyed on "Kode Barang".
QString createStatement(const QString &tableName);
// Creates the five empty files in `directory`; refuses to overwrite an existing file.
void createAll(const QString &directory);

} // namespace TableFiles
