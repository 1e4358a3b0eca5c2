// A prepared SQLite statement with QVariant binding and reading, reset after every use so that
// no read stays open between calls (an open read would hold off another copy's commit).
#pragma once

#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqlStatement {
public:
    SqlStatement(sqlite3 *db, const QString &sql); // throws StoreError with the engine's message
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Binds ?1, ?2, ... in order; an invalid QVariant binds NULL, a QDate its ISO text.
    void bindAll(const std::vector<QVariant> &values);
    void bind(int index, const QVariant &value); // 1-based
    bool step();                                 // true while a row is there; throws on failure
    void reset();                                // ends the read and clears the bindings

    int columnCount() const;
    QVariant column(int index) const;            // the stored value as it is kept (no conversion)
    qint64 columnInt(int index) const;

    // Runs to the end and resets, for statements without rows.
    void run();

private:
    [[noreturn]] void fail();
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};
