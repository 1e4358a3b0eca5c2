// Inner state of a data set, shared by TDataSet and the tables and queries built on it.
#pragma once

#include "RowCache.h"
#include "RowSource.h"
#include "TDataSet.h"
#include "TField.h"

#include "Engine.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

// What a table adds to a data set: writes and row locks. Queries have none.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual qint64 insertRow(const std::vector<QVariant> &values) = 0;
    // Deleted: the row is gone. Posted: an entry row that a Save has posted meanwhile, whose
    // change would never reach the stock (the clear-down removes it as it was posted).
    enum class Update { Written, Deleted, Posted };
    // `before`: the row as its edit read it; only the columns that differ from it are written.
    virtual Update updateRow(qint64 rowid, const std::vector<QVariant> &before,
                             const std::vector<QVariant> &values) = 0;
    virtual bool deleteRow(qint64 rowid) = 0;
    // The row just written, known without reading it back; nullopt when it must be read.
    virtual std::optional<CachedRow> rowAsWritten(qint64 rowid, const std::vector<QVariant> &values) const = 0;
    // True when each write is one statement that nothing else (a trigger) adds to and the
    // engine undoes a failing statement by itself (SQLite does), so inside a caller's scope it
    // needs no savepoint.
    virtual bool writesStandAlone() const = 0;
    // True when triggers of the user's act on the table, so a write may change other tables.
    virtual bool firesTriggers() const = 0;
    virtual bool tryLock(qint64 rowid) = 0;
    virtual void unlock(qint64 rowid) = 0;
    // False while rows are only tested, not locked (a Save holding the table): nothing to unlock.
    virtual bool locksRows() const = 0;
    // True when the lock taken on the row went with a lost connection.
    virtual bool lockLost(qint64 rowid) const = 0;
};

struct TDataSet::Impl {
    std::vector<std::unique_ptr<TField>> fields;
    std::vector<TDataSource *> sources;
    DataSetState state = DataSetState::Inactive;

    // Set by the subclass while opening.
    std::unique_ptr<RowSource> source;
    std::optional<Engine::ReadScope> openReads; // from the schema reads to the first rows
    RowWriter *writer = nullptr;
    QString schema;       // the table whose changes by other copies drop the cache; empty for none
    bool writable = false;

    RowCache cache;
    quint64 seenChanges = 0;
    // While the table is counted apart (see TDataSet::open), `count` holds the rows read from its
    // start: all of them are there, and the table may hold more. The thread counting tells of its
    // end through `countReceiver`; `countGeneration` tells that end from one of an earlier count.
    std::unique_ptr<QObject> countReceiver;
    std::unique_ptr<EngineCountApart> countApart;
    quint64 countGeneration = 0;
    int count = 0;
    bool uncounted = false; // opened with RowCount::AtFirstUse and not yet counted
    int cur = -1;         // stored position of the current row; -1 when none
    // False after a seek to a row not cached: `pinned` is the current row and `cur` is worked
    // out only when a position is asked for, so a run of seeks and edits pays for none.
    bool curKnown = true;
    std::optional<CachedRow> pinned; // the current row as read when the cursor came to it
    // The row a seek has just read and made current, and the engine's read stamp then: while
    // the stamp holds, an edit needs no second read of it (see Engine::readStamp).
    std::optional<CachedRow> sought;
    quint64 soughtStamp = 0;
    bool eof = true;
    bool bof = true;

    std::vector<QVariant> buffer; // the pending row
    bool modified = false;
    int insertPos = -1;   // display position of the new row while inserting
    qint64 editRowid = 0;
    std::vector<QVariant> editBase; // the row as read when its edit began, under its lock
    bool editLockLost = false;      // the edit's lock went with a lost connection
    bool notifyQueued = false;
};

// The write scope of one row write: a savepoint of the caller's scope only when the write could
// leave part of itself behind on failure and the caller would not undo its whole scope then.
class RowWriteScope {
public:
    RowWriteScope(Engine &engine, const RowWriter &writer)
    {
        if (!engine.inTransaction() || (!writer.writesStandAlone() && !engine.scopeUndoneWholeOnFailure()))
            m_scope.emplace(engine);
    }
    void commit()
    {
        if (m_scope)
            m_scope->commit();
    }

private:
    std::optional<Engine::Transaction> m_scope;
};
