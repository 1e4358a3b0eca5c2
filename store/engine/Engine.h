// The standard database: the store's one connection to whichever engine holds the five tables
// (a folder of SQLite files, or a PostgreSQL database), and the write scopes opened on it. The
// engine itself sits behind EngineConnection; this class adds what is the same for every
// engine: nesting of write scopes, actions run when writes end, and change counts that a
// rollback of ours raises too.
#pragma once

#include "ChangeNotices.h"
#include "EngineConnection.h"
#include "StoreLocation.h"

#include <QString>
#include <functional>
#include <memory>

class Engine {
public:
    explicit Engine(std::unique_ptr<EngineConnection> connection); // from connectEngine()
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The connection for statements; null until the first table is opened.
    EngineConnection *handle() const;
    EngineConnection &connection() const;

    using Attached = EngineConnection::Attached;
    Attached attach(const QString &tableName);
    void detach(const QString &tableName);
    // The schema of an attached table, matched without regard to letter case; empty when none.
    QString schemaOf(const QString &tableName) const;
    // Where the user is told the table lives.
    QString placeOf(const QString &tableName) const;

    // Runs SQL without rows, raising the engine's message on failure.
    void exec(const QString &sql);

    // A number that grows whenever another connection commits to the table or a write scope
    // of ours is rolled back; a data set whose cached rows were read at another value reads
    // them again.
    quint64 changeCount(const QString &tableName);
    // Tells when another connection may have committed (from the event loop); the engine
    // watches for that from the first ask on.
    ChangeNotices &changeNotices();

    // Told what a statement waits for while it waits for another copy or the server (see
    // EngineConnection::observeWaits), and an empty text when the wait ends.
    void observeWaits(std::function<void(const QString &)> observer);
    // True while the observer runs (a statement of ours is waiting) and while the connection
    // is lost: what is painted then comes from the rows already read, and nothing reaches the
    // engine.
    bool quiet() const;

    bool inTransaction() const;
    // While our write transaction is open no other connection commits, so what we read of a
    // table stays as the store has it until we write to it or roll back. This stamp changes
    // whenever that may no longer hold: a write transaction begins or ends, a scope of ours
    // rolls back, or noteWrite() is told of a write to the table. Zero outside a transaction.
    quint64 readStamp(const QString &tableName) const;
    // A write of ours to the table; an empty name for one that may reach any table (triggers).
    void noteWrite(const QString &tableName);
    // Whether a failed statement leaves the write scope around it usable.
    bool statementFailureKeepsScope() const;
    // Whether the innermost write scope is undone whole when anything inside it fails.
    bool scopeUndoneWholeOnFailure() const;
    // False once the engine has undone the open transaction on its own (an I/O error, a lost
    // connection); false outside a transaction.
    bool transactionHolds() const;
    // What this user lacks to write the open tables as a Save and the window do, tried in a
    // write transaction that is rolled back: one line per lack (EngineConnection::writeAccessLacks).
    QStringList writeAccessLacks();
    // Runs `action` when the outermost write scope ends (commit or rollback); at once when none
    // is open. Row locks taken inside a scope are released this way, so that no other copy can
    // read a row before our change to it is committed.
    void whenWritesEnd(const void *owner, std::function<void()> action);
    void forgetOwner(const void *owner); // drops the owner's pending actions without running them

    // One write scope: the outermost opens the transaction (one writer at a time), nested ones
    // are savepoints. A scope destroyed without commit() rolls back its own work only.
    class Transaction {
    public:
        // A scope whose caller undoes it whole on any failure inside (a Save's entry row): the
        // writes inside then need no savepoint of their own (see RowWriteScope).
        enum class OnFailure { UndoWrite, UndoScope };
        explicit Transaction(Engine &engine, OnFailure onFailure = OnFailure::UndoWrite);
        ~Transaction();
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        void end();
        Engine &m_engine;
        int m_depth;
        int m_outerUndoneWhole; // the engine's undoneWholeDepth when this scope opened
        bool m_done = false;
    };

    // Over what it spans, the change count of each table is asked of the connection once and
    // kept: a repaint reads many cells, and one look at other copies' commits serves them all.
    class PollScope {
    public:
        explicit PollScope(Engine &engine);
        ~PollScope();
        PollScope(const PollScope &) = delete;
        PollScope &operator=(const PollScope &) = delete;

    private:
        Engine &m_engine;
    };

    // One read transaction over what it spans, when no transaction is open: SQLite then takes
    // each file's shared lock and checks its cached pages once rather than for every statement.
    // Only reads may run inside; attaching, detaching and writes need it ended first.
    class ReadScope {
    public:
        explicit ReadScope(Engine &engine);
        ~ReadScope() { end(); }
        void end();
        ReadScope(const ReadScope &) = delete;
        ReadScope &operator=(const ReadScope &) = delete;

    private:
        Engine *m_engine = nullptr; // null when not holding one
    };

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
