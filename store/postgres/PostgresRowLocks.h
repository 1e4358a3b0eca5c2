// Row locks as advisory locks keyed by the table's oid and the row key (wideKey tells how for
// row keys beyond 32 bits). Taken outside a write scope (a clerk editing a row) they belong to
// the session and are freed by unlock, by the end of the session or by the loss of the
// connection; taken inside one (a Save) they belong to the transaction, so the server frees
// them in the same instant it commits, and the next writer finds them free. A Save holds the
// table instead (holdPosting, the key (1, table oid) shared for its transaction) and tests its
// rows against the row locks other sessions held when it took the hold: a clerk's edit that
// comes later sees the hold and backs off (see TTable::holdForSave), so a row a Save writes
// costs it no lock of its own and no round trip.
#pragma once

#include "PostgresLink.h"

#include <memory>
#include <optional>
#include <set>

class PostgresStatement;

class PostgresRowLocks : public EngineRowLocks {
public:
    PostgresRowLocks(PostgresConnection::Impl &link, quint32 tableOid);
    ~PostgresRowLocks() override;

    bool tryLock(qint64 rowid) override;
    void unlock(qint64 rowid) override;
    bool lost(qint64 rowid) const override;
    std::vector<qint64> heldByOthers() const override;
    bool holdPosting() override;
    void releasePosting() override;
    bool postingByOthers() const override;
    bool isFree(qint64 rowid) const override;

private:
    bool ask(std::unique_ptr<PostgresStatement> &statement, const char *function, qint64 rowid) const;
    bool askTable(std::unique_ptr<PostgresStatement> &statement, const QString &sql) const;
    PostgresConnection::Impl &m_link;
    quint32 m_oid;
    QVariant m_table; // the oid as the int4 the two-number form takes
    mutable std::unique_ptr<PostgresStatement> m_session, m_transaction, m_unlock, m_hold, m_othersPosting, m_others;
    std::optional<std::set<qint64>> m_heldAtHold; // while our Save holds the table: others' row locks then
    std::set<qint64> m_held; // session locks, held once however often asked
    quint64 m_heldOn = 0;    // the connection they were taken on
    std::set<qint64> m_lost; // session locks that went with an earlier connection
};
