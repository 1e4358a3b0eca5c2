// A store's rows moved into another store, through the engine seam on both sides: a folder of
// files into a database, or back (a backup, a move back, a hand-over to the SQLite tools).
#include "StoreCopy.h"

#include "StoreTables.h"

#include "Engine.h"
#include "EngineFactory.h"
#include "SqlStatement.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableColumns.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <optional>
#include <vector>

namespace StoreTables {

namespace {

// The table's columns to copy: its declared fields and, on an entry table, the posting mark.
QStringList columnsOf(const QString &table)
{
    QStringList columns;
    for (const StoreSchema::Field &field : StoreSchema::fields(table))
        columns << field.name;
    if (StoreSchema::isEntryTable(table))
        columns << StoreSchema::postingMarkColumn();
    return columns;
}

QString qualified(Engine &engine, const QString &table)
{
    const Engine::Attached attached = engine.attach(table);
    return TableColumns::quoted(attached.schema) + u'.' + TableColumns::quoted(table);
}

// The source's select list: a column the source lacks (a file from before the posting mark)
// is read as NULL.
QString selectList(Engine &engine, const QString &table, const QStringList &columns)
{
    const auto shape = TableColumns::describe(engine.handle(), engine.schemaOf(table), table);
    QStringList list;
    for (const QString &c : columns)
        list << ((shape && TableColumns::find(shape->columns, c)) ? TableColumns::quoted(c) : QStringLiteral("NULL"));
    return list.join(QStringLiteral(", "));
}

// One source table's reading: its qualified name and select list, worked out before the
// snapshot opens, since attaching a table is no read.
struct SourceTable {
    QString name, qualified, selectList;
};

// Rows go into the target many to one INSERT: one statement per row costs a round trip each on
// a server, and the target's statement triggers run once per statement.
constexpr int rowsPerInsert = 200;

// "INSERT INTO t (a, b) VALUES (?1, ?2), (?3, ?4), ..." for `rows` rows.
QString insertText(const QString &qualifiedTable, const QStringList &columns, int rows)
{
    QStringList names, tuples;
    for (const QString &c : columns)
        names << TableColumns::quoted(c);
    for (int r = 0; r < rows; ++r) {
        QStringList marks;
        for (qsizetype c = 0; c < columns.size(); ++c)
            marks << QStringLiteral("?%1").arg(r * columns.size() + c + 1);
        tuples << u'(' + marks.join(u',') + u')';
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(qualifiedTable, names.join(u','), tuples.join(u','));
}

using KeyedRow = std::pair<qint64, std::vector<QVariant>>; // a source row by its row key

qint64 copyTable(Engine &source, Engine &target, const SourceTable &table)
{
    const QStringList columns = columnsOf(table.name);
    const QString into = qualified(target, table.name);
    SqlStatement one(target.handle(), insertText(into, columns, 1));
    std::optional<SqlStatement> many; // prepared once a block holds that many rows
    const auto insertOne = [&](const KeyedRow &row) {
        one.bindAll(row.second);
        // The target may refuse what the source held (a code twice where the target keys
        // the stock, text in a number column): the row is named, for the user to mend.
        try {
            one.run();
        } catch (const StoreError &e) {
            throw StoreError(QStringLiteral("Cannot copy row %1 of %2:\n%3")
                                 .arg(row.first)
                                 .arg(source.placeOf(table.name), e.message()));
        }
    };
    // A batch the target refuses is rolled back to its savepoint and copied again row by row,
    // which names the row it fails on.
    const auto insertMany = [&](const KeyedRow *rows) {
        if (!many)
            many.emplace(target.handle(), insertText(into, columns, rowsPerInsert));
        bool inserted = false;
        {
            Engine::Transaction batch(target);
            try {
                for (int r = 0; r < rowsPerInsert; ++r)
                    for (qsizetype c = 0; c < columns.size(); ++c)
                        many->bind(int(r * columns.size() + c + 1), rows[r].second.at(size_t(c)));
                many->run();
                batch.commit();
                inserted = true;
            } catch (const StoreError &) {
                many->reset();
            }
        }
        if (!inserted)
            for (int r = 0; r < rowsPerInsert; ++r)
                insertOne(rows[r]);
    };

    // In blocks by the row key, so that neither engine holds a large table's rows at once.
    SqlStatement read(source.handle(),
                      QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?1 ORDER BY rowid LIMIT 10000")
                          .arg(table.selectList, table.qualified));
    qint64 copied = 0;
    qint64 after = std::numeric_limits<qint64>::min();
    for (bool more = true; more;) {
        read.bind(1, QVariant(after));
        std::vector<KeyedRow> rows;
        while (read.step()) {
            after = read.columnInt(0);
            std::vector<QVariant> row;
            for (int i = 0; i < columns.size(); ++i)
                row.push_back(read.column(i + 1));
            rows.emplace_back(after, std::move(row));
        }
        read.reset();
        size_t next = 0;
        for (; next + rowsPerInsert <= rows.size(); next += rowsPerInsert)
            insertMany(&rows[next]);
        for (; next < rows.size(); ++next)
            insertOne(rows[next]);
        copied += qint64(rows.size());
        more = rows.size() == 10000;
    }
    return copied;
}

bool holdsRow(Engine &engine, const QString &qualifiedTable)
{
    SqlStatement any(engine.handle(), QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(qualifiedTable));
    const bool found = any.step();
    any.reset();
    return found;
}

bool holdsRows(Engine &engine)
{
    for (const QString &table : StoreSchema::tableNames())
        if (holdsRow(engine, qualified(engine, table)))
            return true;
    return false;
}

} // namespace

qint64 copy(const StoreLocation &from, const StoreLocation &to)
{
    // The source is opened first: a source that fails to open (a missing table, a server out
    // of reach) leaves the target as it was, with no tables and no folder made for nothing.
    Engine source(connectEngine(from));
    std::vector<SourceTable> tables;
    for (const QString &table : StoreSchema::tableNames()) {
        const QString name = qualified(source, table);
        tables.push_back({table, name, selectList(source, table, columnsOf(table))});
    }
    const bool folderMade = !to.isServer && !QFileInfo::exists(to.directory);
    const bool made = !anyExists(to);
    if (made)
        create(to);
    try {
        Engine target(connectEngine(to));
        if (holdsRows(target))
            throw StoreError(QStringLiteral("The target already holds rows; a copy fills empty tables only."));
        // The five are read at one moment, so that a Save another copy commits meanwhile is in
        // the copy whole or not at all: a read transaction on the source, with every table read
        // once at its start (a file's shared lock is taken at its first read).
        Engine::ReadScope snapshot(source);
        for (const SourceTable &table : tables)
            holdsRow(source, table.qualified);
        qint64 copied = 0;
        Engine::Transaction transaction(target);
        for (const SourceTable &table : tables)
            copied += copyTable(source, target, table);
        transaction.commit();
        return copied;
    } catch (...) {
        if (made) {
            try {
                remove(to);
                if (folderMade)
                    QDir().rmdir(to.directory);
            } catch (const StoreError &) {
            }
        }
        throw;
    }
}

} // namespace StoreTables
