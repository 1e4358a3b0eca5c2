// The five table files: their names, columns and declared types, and how a fresh set is
// created. The program never creates a file; the command-line tool and the tests do.
#pragma once

#include "LocalSql.h"
#include "TField.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace TableFiles {

// "tbpersediaan", "tbpenerimaan", "tbpengeluaran", "tbpenerimaan_", "tbpengeluaran_", in the order they open.
QStringList tableNames();
QString fileName(const QString &tableName); // "<tableName>.db"
// A declared field of a table file: its column name, kind and size in characters (0 for
// doubles and dates).
struct Field {
    QString name;
    FieldKind kind;
    int size;
};
// The declared fields of one of the five tables in their order, without the posting mark;
// empty for any other name.
std::vector<Field> fields(const QString &tableName);
// Whether the table is one of the two entry tables, which carry the posting mark.
bool isEntryTable(const QString &tableName);
// One of the five tables as declared, found by a name in any letter case: what the local SQL
// may name, for reading statements without a folder of files.
std::optional<LocalSql::TableInfo> declaredTable(const QString &name);
// Name of the posting-mark column carried by the two entry tables.
QString postingMarkColumn();
// CREATE TABLE text of one table: VARCHAR(n), DOUBLE, DATE; the stock table keyed on "Kode Barang".
QString createStatement(const QString &tableName);
// A table or column name as SQLite takes it: in double quotes, inner double quotes doubled.
QString quotedName(const QString &name);
// Refuses ("Table file already exists: ...") when any of the five names in `directory` is
// taken, by a file or by a link, a dangling one too: a table file is never written through one.
void refuseExisting(const QString &directory);
// Creates the five empty files in `directory`; refuses to overwrite an existing file.
void createAll(const QString &directory);

} // namespace TableFiles
