// A store's rows moved into another store, through the engine seam on both sides: a folder of
// files into a database, or back (a backup, a move back, a hand-over to the SQLite tools).
#include "StoreTables.h"

#include "Engine.h"
#include "SqlStatement.h"
#include "StoreError.h"
#include "TableColumns.h"
#include "TableFiles.h"

#include <QStringList>

namespace StoreTables {

namespace {

// The table's columns to copy: its declared fields and, on an entry table, the posting mark.
QStringList columnsOf(const QString &table)
{
    QStringList columns;
    for (const TableFiles::Field &field : TableFiles::fields(table))
        columns << field.name;
    if (TableFiles::isEntryTable(table))
        columns << TableFiles::postingMarkColumn();
    return columns;
}

QString qualified(Engine &engine, const QString &table)
{
    const Engine::Attached attached = engine.attach(table);
    return TableFiles::quotedName(attached.schema) + u'.' + TableFiles::quotedName(table);
}

// The source's select list: a column the source lacks (a file from before the posting mark)
// is read as NULL.
QString selectList(Engine &engine, const QString &table, const QStringList &columns)
{
    const auto shape = TableColumns::describe(engine.handle(), engine.schemaOf(table), table);
    QStringList list;
    for (const QString &c : columns)
        list << ((shape && TableColumns::find(shape->columns, c)) ? TableFiles::quotedName(c) : QStringLiteral("NULL"));
    return list.join(QStringLiteral(", "));
}

qint64 copyTable(Engine &source, Engine &target, const QString &table)
{
    const QStringList columns = columnsOf(table);
    QStringList names, marks;
    for (const QString &c : columns) {
        names << TableFiles::quotedName(c);
        marks << QStringLiteral("?%1").arg(names.size());
    }
    const QString from = qualified(source, table);
    SqlStatement insert(target.handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(qualified(target, table), names.join(u','), marks.join(u',')));
    // In blocks by the row key, so that neither engine holds a large table's rows at once.
    SqlStatement read(source.handle(), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?1 ORDER BY rowid LIMIT 10000")
                                           .arg(selectList(source, table, columns), from));
    qint64 copied = 0;
    qint64 after = std::numeric_limits<qint64>::min();
    for (bool more = true; more;) {
        read.bind(1, QVariant(after));
        std::vector<std::vector<QVariant>> rows;
        while (read.step()) {
            after = read.columnInt(0);
            std::vector<QVariant> row;
            for (int i = 0; i < columns.size(); ++i)
                row.push_back(read.column(i + 1));
            rows.push_back(std::move(row));
        }
        read.reset();
        for (const auto &row : rows) {
            insert.bindAll(row);
            insert.run();
        }
        copied += qint64(rows.size());
        more = rows.size() == 10000;
    }
    return copied;
}

bool holdsRows(Engine &engine)
{
    for (const QString &table : TableFiles::tableNames()) {
        SqlStatement any(engine.handle(), QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(qualified(engine, table)));
        const bool found = any.step();
        any.reset();
        if (found)
            return true;
    }
    return false;
}

} // namespace

qint64 copy(const StoreLocation &from, const StoreLocation &to)
{
    const bool made = !anyExists(to);
    if (made)
        create(to);
    try {
        Engine source(from);
        Engine target(to);
        if (holdsRows(target))
            throw StoreError(QStringLiteral("The target already holds rows; a copy fills empty tables only."));
        qint64 copied = 0;
        Engine::Transaction transaction(target);
        for (const QString &table : TableFiles::tableNames())
            copied += copyTable(source, target, table);
        transaction.commit();
        return copied;
    } catch (...) {
        if (made) {
            try {
                remove(to);
            } catch (const StoreError &) {
            }
        }
        throw;
    }
}

} // namespace StoreTables
