// The standard database: one SQLite connection over the table files of one directory. The
// first file opened is the main database, the others are attached under their base names, so a
// statement names a table by its file's base name and one transaction can span several files.
// Rollback journal, a busy timeout, writes under BEGIN IMMEDIATE.
#pragma once

#include <QString>
#include <functional>
#include <memory>

struct sqlite3;

class Engine {
public:
    explicit Engine(QString directory); // the working directory in the program
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    const QString &directory() const;
    sqlite3 *handle() const; // null until the first file is opened

    // Opens "<tableName>.db" in the directory, never creating it: read-write when the file can
    // be written, read-only otherwise. A missing or damaged file is refused with a clear message.
    struct Attached {
        QString schema; // SQL schema name to qualify the table with ("main" or the base name)
        bool writable;
    };
    Attached attach(const QString &tableName);
    void detach(const QString &tableName);
    // The schema of an attached table, matched without regard to letter case; empty when none.
    QString schemaOf(const QString &tableName) const;

    // Runs SQL without rows, raising the engine's message on failure.
    void exec(const QString &sql);

    // True when another connection has committed to any file since the last call.
    bool changedByOthers();
    // A number that grows whenever another connection commits to the schema's file or a write
    // scope of ours is rolled back; a data set whose cached rows were read at another value
    // reads them again.
    quint64 changeCount(const QString &schema);

    bool inTransaction() const;
    // Runs `action` when the outermost write scope ends (commit or rollback); at once when none
    // is open. Row locks taken inside a scope are released this way, so that no other copy can
    // read a row before our change to it is committed.
    void whenWritesEnd(const void *owner, std::function<void()> action);
    void forgetOwner(const void *owner); // drops the owner's pending actions without running them

    // One write scope: the outermost opens BEGIN IMMEDIATE, nested ones are savepoints. A scope
    // destroyed without commit() rolls back its own work only.
    class Transaction {
    public:
        explicit Transaction(Engine &engine);
        ~Transaction();
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        Engine &m_engine;
        int m_depth;
        bool m_done = false;
    };

    // One read transaction over what it spans, when no transaction is open: SQLite then takes
    // each file's shared lock and checks its cached pages once rather than for every statement.
    // Only reads may run inside; ATTACH, DETACH and writes need it ended first.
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
