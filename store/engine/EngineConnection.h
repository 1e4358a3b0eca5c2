// The seam between the store and a database engine. Everything the store asks of an engine
// goes through these three interfaces: a connection (tables, statements, write scopes and
// savepoints, change notices), its prepared statements, and its row locks. Each engine
// (store/sqlite/ for the table files) implements them; nothing above the store knows which
// one runs. docs/engines.md tells how a third engine is added.
//
// Statements are written in the SQL both engines take: tables qualified by the schema that
// attach() gives, parameters as ?1, ?2, ..., and `rowid` as the stable row key that reads page
// by and writes address rows by.
#pragma once

#include "TableColumns.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace LocalSql {
class Dialect;
}

// One prepared statement; reads are reset after every use, so no read stays open between calls.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;
    virtual void bind(int index, const QVariant &value) = 0; // 1-based; invalid binds NULL
    virtual bool step() = 0;                                 // true while a row is there
    virtual void reset() = 0;                                // ends the read, clears the bindings
    virtual int columnCount() const = 0;
    virtual QVariant column(int index) const = 0; // NULL as an invalid QVariant, dates as ISO text
    virtual qint64 columnInt(int index) const = 0;
};

// Locks on rows of one table against other copies of the program. Freed by the engine or the
// operating system when the holder ends or loses its connection, however that happens; a
// reader never waits for one.
class EngineRowLocks {
public:
    virtual ~EngineRowLocks() = default;
    virtual bool tryLock(qint64 rowid) = 0; // false when another copy holds the row
    virtual void unlock(qint64 rowid) = 0;
    // Every row another copy holds now, read in one go (a clear-down keeps them).
    virtual std::vector<qint64> heldByOthers() const = 0;

    // A Save's hold on the whole table, shared by the Saves of every copy (see
    // TTable::holdForSave). An engine without one keeps these defaults: the Save then locks its
    // rows one by one and holds them until the commit, as any write scope does.
    virtual bool holdPosting() { return false; }
    virtual void releasePosting() {}
    virtual bool postingByOthers() const { return false; } // true while another copy holds it
    // While holding: true when no other copy holds the row; takes nothing.
    virtual bool isFree(qint64) const { return false; }
    // True when the lock taken on the row went with a lost connection, so another copy may have
    // locked and changed the row since. Locks the kernel keeps for a live process never go.
    virtual bool lost(qint64) const { return false; }
};

// The rows of one table as the engine counts them itself while they are written (the server
// keeps them by triggers), so that a count, or a position in rowid order, costs a read of a few
// rows instead of one of every row of the table. Exact within one snapshot.
class EngineRowCensus {
public:
    virtual ~EngineRowCensus() = default;
    struct Extent {
        qint64 count = 0;
        qint64 firstRowid = 0; // the smallest and largest rowid; 0 when there are no rows
        qint64 lastRowid = 0;
        // The statement that reads one of a table's files, as count, first and last rowid: each in
        // a subquery of its own, since SQLite counts fast only a count(*) standing alone and finds
        // min and max of the rowid at once only one at a time.
        static QString query(const QString &quotedTable)
        {
            return QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT min(rowid) FROM %1), "
                                  "(SELECT max(rowid) FROM %1)")
                .arg(quotedTable);
        }
    };
    virtual Extent extent() = 0;                                // in one read
    virtual qint64 rowsBefore(qint64 rowid) = 0;                // rows whose rowid is smaller
    virtual std::optional<qint64> rowidAt(qint64 position) = 0; // in rowid order; nullopt past the end
};

// A count of one table's rows made on a connection and a thread of their own, so that a view
// shows its first rows without waiting for the rows to be counted. Destroying it stops the count
// and waits for the thread.
class EngineCountApart {
public:
    virtual ~EngineCountApart() = default;
    // Waits for the count: the extent the table had when the count was asked for; nullopt when it
    // failed or found the table in another state (another copy committed in between), and the
    // rows must then be counted on the connection itself.
    virtual std::optional<EngineRowCensus::Extent> result() = 0;
};

class EngineConnection {
public:
    virtual ~EngineConnection() = default;

    // ---- tables
    struct Attached {
        QString schema; // SQL schema name to qualify the table with
        bool writable;
    };
    // Makes one of the tables reachable, refusing a missing or damaged one with a clear message;
    // attach and detach are counted per table.
    virtual Attached attach(const QString &tableName) = 0;
    virtual void detach(const QString &tableName) = 0;
    virtual QString schemaOf(const QString &tableName) const = 0; // empty when not attached
    virtual bool isOpen() const = 0;                              // false until a table is attached
    // The table matched by name without regard to letter case, its columns with their declared
    // types (the row key left out) and whether triggers of the user's act on it.
    virtual std::optional<TableColumns::TableShape> describe(const QString &schema, const QString &tableName) = 0;
    virtual bool hasUniqueIndex(const QString &schema, const QString &table, const QString &column) = 0;
    // Where the user is told a table lives: the file's path, or the table in the database; and
    // the short name of what holds it: the file's name, or the database's.
    virtual QString placeOf(const QString &tableName) const = 0;
    virtual QString holderOf(const QString &tableName) const = 0;
    // The table as messages about its rows name it: the file's name ("tbpersediaan.db"), or the
    // table qualified by its schema; and what a table is called there: "Table file", or "Table".
    virtual QString nameOf(const QString &tableName) const = 0;
    virtual QString tableNoun() const = 0;

    // ---- statements
    virtual std::unique_ptr<EngineStatement> prepare(const QString &sql) = 0;
    virtual void exec(const QString &sql) = 0;
    virtual qint64 lastInsertRowid() const = 0; // of the last INSERT run
    virtual qint64 changes() const = 0;         // rows the last write statement changed
    // How the local SQL's conditions are written so that they mean what they mean on the files.
    virtual const LocalSql::Dialect &localSqlDialect() const = 0;

    // ---- write scopes: depth 1 is the transaction (one writer at a time), deeper ones savepoints
    enum class ScopeStep { Open, Commit, Rollback, Release };
    virtual void scopeStep(int depth, ScopeStep step) = 0;
    // Whether a failed statement leaves its scope usable (SQLite undoes the statement alone);
    // where it does not, every row write runs in a savepoint of its own.
    virtual bool statementFailureKeepsScope() const = 0;
    // False once the engine has undone the open transaction on its own (SQLite after an I/O
    // error or a full disk, the server with a lost connection): a further write would then
    // stand on its own.
    virtual bool transactionHolds() const = 0;
    // What this user lacks to write the attached tables as a Save and the window do, tried
    // inside the open transaction, which the caller rolls back (nothing stays written): one
    // line per lack, naming the table and what a Save would fail with; empty when nothing lacks.
    virtual QStringList writeAccessLacks() = 0;
    // One read transaction while no write scope is open; false when none was begun.
    virtual bool beginRead() = 0;
    virtual void endRead() = 0;

    // ---- change notices
    // A number that grows whenever another connection commits to the table; cheap enough to ask
    // before every cell a grid paints.
    virtual quint64 changesByOthers(const QString &tableName) = 0;
    // From now on calls `arrived` whenever another connection may have committed to one of the
    // attached tables, as soon as the engine learns of it and without polling the tables; it
    // may be called from inside a statement of ours, so it only schedules work.
    virtual void watchChanges(std::function<void()> arrived) = 0;

    // ---- waits: while a statement waits for another copy or for the server, `observer` is
    // called every few tens of milliseconds with what it waits for, and once with an empty text
    // when that wait has ended. It may paint the window but must not use this connection.
    virtual void observeWaits(std::function<void(const QString &)> observer) = 0;
    // True from a lost connection until an action connects again: reads for painting then keep
    // to what is cached, so that the clerk's next action, not a repaint, tries the server again.
    virtual bool lost() const { return false; }

    // ---- row locks, asked for once a writable table has opened: null when the engine has none,
    // and the table is then only read; throws StoreError when the engine has them but they
    // cannot be had (a lock side file that cannot be written while its table can)
    virtual std::unique_ptr<EngineRowLocks> rowLocks(const QString &tableName) = 0;

    // ---- counts kept by the engine for an attached table: null when it keeps none (the table
    // files), and rows are then counted by reading them
    virtual std::unique_ptr<EngineRowCensus> rowCensus(const QString &) { return nullptr; }
    // ---- a count of an attached table's rows apart, asked for inside a read of ours outside any
    // write scope: it counts the rows as that read sees them. `finished` is called from the
    // counting thread once the result is there. Null when the engine makes none.
    virtual std::unique_ptr<EngineCountApart> countApart(const QString &, std::function<void()>) { return nullptr; }
};
