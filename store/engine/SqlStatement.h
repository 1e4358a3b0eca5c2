// A prepared statement of whichever engine runs, with QVariant binding and reading, reset after
// every use so that no read stays open between calls (an open read would hold off another
// copy's commit).
#pragma once

#include "EngineConnection.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class SqlStatement {
public:
    SqlStatement(EngineConnection *db, const QString &sql); // throws StoreError with the engine's message
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Binds ?1, ?2, ... in order; an invalid QVariant binds NULL, a QDate its ISO text, an
    // unreadable cell (StoredCell.h) the value it was read as.
    void bindAll(const std::vector<QVariant> &values);
    void bind(int index, const QVariant &value); // 1-based
    bool step() { return m_st->step(); } // true while a row is there; throws on failure
    void reset() { m_st->reset(); }      // ends the read and clears the bindings

    int columnCount() const { return m_st->columnCount(); }
    QVariant column(int index) const { return m_st->column(index); } // as the engine keeps it
    qint64 columnInt(int index) const { return m_st->columnInt(index); }

    // Runs to the end and resets, for statements without rows.
    void run();

private:
    std::unique_ptr<EngineStatement> m_st;
};
