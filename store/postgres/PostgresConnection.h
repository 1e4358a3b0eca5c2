// The PostgreSQL engine: the five tables in one schema of a database (the first schema of the
// connection's search path), reached through libpq. libpq itself rather than a C++ wrapper: it
// is the server's own client, kept with it in Debian, and gives straight what the store needs
// and wrappers hide or add weight to (notifications read without blocking, the connection's
// state after a failure, prepared statements by name).
//
// Tables keep the files' names and columns, with a hidden `rowid` identity column as the
// stable row key. One writer at a time (a transaction-level advisory lock taken as a write
// scope opens, as BEGIN IMMEDIATE does for the files); row locks are advisory locks of the
// session, so the server frees them when their holder ends or disconnects and no reader waits
// for them; other copies' commits arrive as notifications sent by a statement trigger on each
// table. A lost connection fails the action with a clear message, the server rolls the open
// transaction back whole, and the next action connects again.
#pragma once

#include "EngineConnection.h"
#include "OthersWait.h"

#include <memory>

class PostgresConnection : public EngineConnection {
public:
    explicit PostgresConnection(QString conninfo, int othersWaitMs = OthersWait::defaultMilliseconds,
                                int statementBoundMs = OthersWait::statementBoundMilliseconds);
    ~PostgresConnection() override;

    Attached attach(const QString &tableName) override;
    void detach(const QString &tableName) override;
    QString schemaOf(const QString &tableName) const override;
    bool isOpen() const override;
    std::optional<TableColumns::TableShape> describe(const QString &schema, const QString &tableName) override;
    bool hasUniqueIndex(const QString &schema, const QString &table, const QString &column) override;
    QString placeOf(const QString &tableName) const override;
    QString holderOf(const QString &tableName) const override;
    QString nameOf(const QString &tableName) const override;
    QString tableNoun() const override;

    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    void exec(const QString &sql) override;
    qint64 lastInsertRowid() const override;
    qint64 changes() const override;
    const LocalSql::Dialect &localSqlDialect() const override;

    void scopeStep(int depth, ScopeStep step) override;
    bool statementFailureKeepsScope() const override { return false; } // a failed statement spoils the transaction
    bool transactionHolds() const override;
    QStringList writeAccessLacks() override;
    bool beginRead() override;
    void endRead() override;

    quint64 changesByOthers(const QString &tableName) override;
    void observeWaits(std::function<void(const QString &)> observer) override;
    bool lost() const override;
    void watchChanges(std::function<void()> arrived) override;
    std::unique_ptr<EngineRowLocks> rowLocks(const QString &tableName) override;
    std::unique_ptr<EngineRowCensus> rowCensus(const QString &tableName) override;

    // Connects now (rather than at the first table), so that a bad address fails at once.
    void connect();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
