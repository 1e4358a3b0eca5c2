// A prepared SQLite statement with QVariant binding and reading.
#pragma once

#include "EngineConnection.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement : public EngineStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql); // throws StoreError with the engine's message
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // An invalid QVariant binds NULL, a QDate its ISO text.
    void bind(int index, const QVariant &value) override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QVariant column(int index) const override; // the stored value as it is kept (no conversion)
    qint64 columnInt(int index) const override;

private:
    [[noreturn]] void fail();
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};
