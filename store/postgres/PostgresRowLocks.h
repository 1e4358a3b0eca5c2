// Row locks as advisory locks keyed by the table's oid and the row key (wideKey tells how for
// row keys beyond 32 bits). Taken outside a write scope (a clerk editing a row) they belong to
// the session and are freed by unlock, by the end of the session or by the loss of the
// connection; taken inside one (a Save) they belong to the transaction, so the server frees
// them in the same instant it commits, and the next writer finds them free.
#pragma once

#include "PostgresLink.h"

#include <memory>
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

private:
    bool ask(std::unique_ptr<PostgresStatement> &statement, const char *function, qint64 rowid);
    PostgresConnection::Impl &m_link;
    quint32 m_oid;
    QVariant m_table; // the oid as the int4 the two-number form takes
    std::unique_ptr<PostgresStatement> m_session, m_transaction, m_unlock;
    mutable std::unique_ptr<PostgresStatement> m_others;
    std::set<qint64> m_held; // session locks, held once however often asked
    quint64 m_heldOn = 0;    // the connection they were taken on
    std::set<qint64> m_lost; // session locks that went with an earlier connection
};
