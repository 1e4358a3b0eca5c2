// A prepared SQLite statement with QVariant binding and reading.
#pragma once

#include "EngineConnection.h"

#include <QStringEncoder>
#include <string>
#include <vector>

class SqliteWaits;
struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement : public EngineStatement {
public:
    // Throws StoreError with the engine's message; `waits` are its connection's.
    SqliteStatement(sqlite3 *db, SqliteWaits &waits, const QString &sql);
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

    // The failure of the connection's last call as the user is told it: a wait for another
    // copy that ran out in our own words, anything else in the engine's.
    static QString failureOf(sqlite3 *db, const char *error = nullptr);

private:
    [[noreturn]] void fail();
    // Binds the text's UTF-8 bytes from the parameter's own buffer, which SQLite reads in
    // place until the parameter is bound again or the statement is reset.
    int bindText(int index, QStringView text);
    int bindUtf8(int index, const char *text, int size);
    sqlite3 *m_db;
    SqliteWaits &m_waits;
    sqlite3_stmt *m_stmt = nullptr;
    // A buffer for each parameter, kept with its room: a Save binds a dozen texts a row, which
    // were each converted into a new byte array and then copied again by SQLite.
    std::vector<std::string> m_texts;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};
