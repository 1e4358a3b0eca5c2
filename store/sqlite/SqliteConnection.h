// The SQLite engine: one connection over the table files of one directory. The first file
// opened is the main database, the others are attached under their base names, so a statement
// names a table by its file's base name and one transaction can span several files. Rollback
// journal, a busy handler (SqliteWaits), writes under BEGIN IMMEDIATE; other copies' commits are seen through
// each file's change counter and PRAGMA data_version, and announced by the kernel's notice of a
// write to a file (inotify); row locks are byte locks on side files.
#pragma once

#include "EngineConnection.h"
#include "OthersWait.h"

#include <memory>

struct sqlite3;

class SqliteConnection : public EngineConnection {
public:
    // `countApartFromBytes`: the least size of a file that countApart() counts apart.
    explicit SqliteConnection(QString directory, int othersWaitMs = OthersWait::defaultMilliseconds,
                              qint64 countApartFromBytes = 0);
    ~SqliteConnection() override;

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
    bool statementFailureKeepsScope() const override { return true; }
    bool transactionHolds() const override;
    QStringList writeAccessLacks() override;
    bool beginRead() override;
    void endRead() override;

    quint64 changesByOthers(const QString &tableName) override;
    void observeWaits(std::function<void(const QString &)> observer) override;
    void watchChanges(std::function<void()> arrived) override;
    std::unique_ptr<EngineRowLocks> rowLocks(const QString &tableName) override;
    std::unique_ptr<EngineCountApart> countApart(const QString &tableName, std::function<void()> finished) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
