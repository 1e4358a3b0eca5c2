// Session and transaction advisory locks on rows.
#include "PostgresRowLocks.h"

#include "PostgresStatement.h"
#include "StoreError.h"

PostgresRowLocks::PostgresRowLocks(PostgresConnection::Impl &link, quint32 tableOid)
    : m_link(link), m_table(qint64(qint32(tableOid)))
{
}

PostgresRowLocks::~PostgresRowLocks()
{
    if (m_held.empty() || m_heldOn != m_link.generation)
        return;
    const std::set<qint64> held = std::move(m_held);
    for (qint64 rowid : held) {
        try {
            ask(m_unlock, "pg_advisory_unlock", rowid);
        } catch (const StoreError &) {
            return; // the server frees them with the session
        }
    }
}

bool PostgresRowLocks::ask(std::unique_ptr<PostgresStatement> &statement, const char *function, qint64 rowid)
{
    if (!statement)
        statement = std::make_unique<PostgresStatement>(m_link, QStringLiteral("SELECT %1(?1::int4, ?2::int4)")
                                                                    .arg(QLatin1String(function)));
    // The key has room for 32 bits of the row key; tables of more rows than that share locks.
    statement->bind(1, m_table);
    statement->bind(2, qint64(qint32(quint32(quint64(rowid)))));
    bool granted = false;
    try {
        granted = statement->step() && statement->columnInt(0) != 0;
    } catch (...) {
        statement->reset();
        throw;
    }
    statement->reset();
    return granted;
}

bool PostgresRowLocks::tryLock(qint64 rowid)
{
    if (m_heldOn != m_link.generation)
        m_held.clear(); // freed by the server with the old connection
    if (m_held.count(rowid))
        return true;
    if (m_link.depth > 0)
        return ask(m_transaction, "pg_try_advisory_xact_lock", rowid);
    if (!ask(m_session, "pg_try_advisory_lock", rowid))
        return false;
    m_held.insert(rowid);
    m_heldOn = m_link.generation;
    return true;
}

void PostgresRowLocks::unlock(qint64 rowid)
{
    if (m_heldOn != m_link.generation || !m_held.erase(rowid))
        return; // a transaction's lock, or one the server already freed
    try {
        ask(m_unlock, "pg_advisory_unlock", rowid);
    } catch (const StoreError &) {
        // Lost with the connection, and so freed by the server.
    }
}
