// Session and transaction advisory locks on rows.
#include "PostgresRowLocks.h"

#include "PostgresStatement.h"
#include "StoreError.h"

#include <QScopeGuard>
#include <limits>

namespace {

// A lock key holds 64 bits, too few for every pair of table and row key. Row keys from 0 to
// 2^32 - 1 (all that a table's own identity gives before four thousand million inserts) lock as
// (table oid, row key) in the two-number space, exactly. Any other row key locks in the
// one-number space, which the first never meets, as the table's oid mixed plus the row key:
// distinct for every row of one table, and shared with another table's row only where their
// row keys differ by the difference of the two mixed oids, a number near 2^63 as a rule. The
// mix is SplitMix64's finaliser, written out because every workstation must compute the same
// key (Qt's hashes are seeded per process).
qint64 wideKey(quint32 tableOid, qint64 rowid)
{
    quint64 z = tableOid + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return qint64(z + quint64(rowid));
}

} // namespace

PostgresRowLocks::PostgresRowLocks(PostgresConnection::Impl &link, quint32 tableOid)
    : m_link(link), m_oid(tableOid), m_table(qint64(qint32(tableOid)))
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

bool PostgresRowLocks::ask(std::unique_ptr<PostgresStatement> &statement, const char *function, qint64 rowid) const
{
    if (!statement)
        statement = std::make_unique<PostgresStatement>(
            m_link, QStringLiteral("SELECT CASE WHEN ?1::bool THEN %1(?2::int4, ?3::int4) ELSE %1(?4::int8) END")
                        .arg(QLatin1String(function)));
    statement->bind(1, rowid >= 0 && rowid <= qint64(std::numeric_limits<quint32>::max()));
    statement->bind(2, m_table);
    statement->bind(3, qint64(qint32(quint32(quint64(rowid)))));
    statement->bind(4, wideKey(m_oid, rowid));
    const auto resetAfter = qScopeGuard([&] { statement->reset(); });
    return statement->step() && statement->columnInt(0) != 0;
}

bool PostgresRowLocks::tryLock(qint64 rowid)
{
    if (m_heldOn != m_link.generation) {
        m_lost.merge(m_held); // freed by the server with the old connection
        m_held.clear();
    }
    if (m_held.count(rowid))
        return true;
    if (m_link.depth > 0)
        return ask(m_transaction, "pg_try_advisory_xact_lock", rowid);
    if (!ask(m_session, "pg_try_advisory_lock", rowid))
        return false;
    m_held.insert(rowid);
    m_lost.erase(rowid);
    m_heldOn = m_link.generation;
    return true;
}

bool PostgresRowLocks::lost(qint64 rowid) const
{
    // A connection known to be gone has taken its locks with it, though not yet replaced.
    return m_lost.count(rowid) || (m_held.count(rowid) && (m_heldOn != m_link.generation || !m_link.usable()));
}

// The table's key (1, oid): the two-number form with 1 first, which no row key meets (table oids
// start at 16384) and the writer's lock (0, schema) does not either.
bool PostgresRowLocks::askTable(std::unique_ptr<PostgresStatement> &statement, const QString &sql) const
{
    if (!statement)
        statement = std::make_unique<PostgresStatement>(m_link, sql);
    statement->bind(1, m_table);
    const auto resetAfter = qScopeGuard([&] { statement->reset(); });
    return statement->step() && statement->columnInt(0) != 0;
}

bool PostgresRowLocks::holdPosting()
{
    if (m_link.depth == 0
        || !askTable(m_hold, QStringLiteral("SELECT pg_try_advisory_xact_lock_shared(1, ?1::int4)")))
        return false;
    // After the hold: a row lock taken since backs off by itself, so these are all a Save meets.
    const std::vector<qint64> held = heldByOthers();
    m_heldAtHold = std::set<qint64>(held.begin(), held.end());
    return true;
}

void PostgresRowLocks::releasePosting()
{
    m_heldAtHold.reset(); // the server let the hold go with the transaction
}

bool PostgresRowLocks::postingByOthers() const
{
    // The key taken and let go at once is free; held shared by a Save elsewhere, it is refused.
    return askTable(m_othersPosting, QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(1, ?1::int4) "
                                                    "THEN NOT pg_advisory_unlock(1, ?1::int4) ELSE true END"));
}

bool PostgresRowLocks::isFree(qint64 rowid) const
{
    // A row held when the hold began may have been let go since: asked again, the lock is then
    // ours until the commit, as without a hold.
    if (!m_heldAtHold || !m_heldAtHold->count(rowid))
        return true;
    return ask(m_transaction, "pg_try_advisory_xact_lock", rowid);
}

std::vector<qint64> PostgresRowLocks::heldByOthers() const
{
    // Both key forms of this table's rows, as tryLock takes them, held by other sessions of the
    // database. A one-number key of another table gives a rowid of no row here, or keeps a row.
    if (!m_others)
        m_others = std::make_unique<PostgresStatement>(
            m_link,
            QStringLiteral("SELECT objsubid, classid::int8, objid::int8 FROM pg_locks WHERE locktype = 'advisory'"
                           " AND granted AND pid <> pg_backend_pid()"
                           " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"
                           " AND ((objsubid = 2 AND classid = ?1::int8::oid) OR objsubid = 1)"));
    m_others->bind(1, qint64(m_oid));
    const auto resetAfter = qScopeGuard([&] { m_others->reset(); });
    std::vector<qint64> rowids;
    const quint64 wideBase = quint64(wideKey(m_oid, 0));
    while (m_others->step()) {
        const quint64 low = quint64(m_others->columnInt(2));
        if (m_others->columnInt(0) == 2)
            rowids.push_back(qint64(low));
        else
            rowids.push_back(qint64(((quint64(m_others->columnInt(1)) << 32) | low) - wideBase));
    }
    return rowids;
}

void PostgresRowLocks::unlock(qint64 rowid)
{
    m_lost.erase(rowid);
    if (m_heldOn != m_link.generation || !m_held.erase(rowid))
        return; // a transaction's lock, or one the server already freed
    try {
        ask(m_unlock, "pg_advisory_unlock", rowid);
    } catch (const StoreError &) {
        // Lost with the connection, and so freed by the server.
    }
}
