// Write scopes, end-of-writes actions and change counts over the engine's connection.
#include "Engine.h"

#include "StoreError.h"

#include <QScopedValueRollback>
#include <utility>
#include <vector>

namespace {

// Table names in any capitals: the same text at once, which is what a Save asks for each row,
// and a name of another length at once too (folding keeps every character's length).
bool sameTable(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

} // namespace

struct Engine::Impl {
    std::unique_ptr<EngineConnection> connection;
    int depth = 0;
    int undoneWholeDepth = 0; // the innermost scope opened with OnFailure::UndoScope; 0 for none
    quint64 rollbacks = 0;
    std::vector<std::pair<const void *, std::function<void()>>> endActions;
    // While our write transaction is open no other connection can commit (the engine lets one
    // writer in at a time), so a table's count asked once in it holds until it ends: a Save
    // asks several times per row, and each ask is a read of the file.
    std::vector<std::pair<QString, quint64>> countsInTransaction;
    // Likewise inside a PollScope (a repaint), where a commit arriving meanwhile is seen by the
    // next one.
    int pollDepth = 0;
    std::vector<std::pair<QString, quint64>> countsInPoll;
    std::unique_ptr<ChangeNotices> notices;
    bool observing = false; // inside the wait observer
    // For readStamp: neither is ever reset, so their sum changes whenever either does.
    quint64 epoch = 0;
    std::vector<std::pair<QString, quint64>> writes; // by table

    // The count kept in `kept`, asked of the connection the first time.
    quint64 keptCount(std::vector<std::pair<QString, quint64>> &kept, const QString &tableName)
    {
        for (const auto &[table, count] : kept)
            if (table == tableName)
                return count;
        const quint64 count = connection->changesByOthers(tableName);
        kept.emplace_back(tableName, count);
        return count;
    }

    void runEndActions()
    {
        auto actions = std::move(endActions);
        endActions.clear();
        for (auto &a : actions)
            a.second();
    }
};

Engine::Engine(std::unique_ptr<EngineConnection> connection) : d(std::make_unique<Impl>())
{
    d->connection = std::move(connection);
}

Engine::~Engine() = default;

EngineConnection *Engine::handle() const
{
    return d->connection->isOpen() ? d->connection.get() : nullptr;
}

EngineConnection &Engine::connection() const
{
    return *d->connection;
}

Engine::Attached Engine::attach(const QString &tableName)
{
    return d->connection->attach(tableName);
}

void Engine::detach(const QString &tableName)
{
    d->connection->detach(tableName);
}

QString Engine::schemaOf(const QString &tableName) const
{
    return d->connection->schemaOf(tableName);
}

QString Engine::placeOf(const QString &tableName) const
{
    return d->connection->placeOf(tableName);
}

void Engine::exec(const QString &sql)
{
    if (!d->connection->isOpen())
        throw StoreError(QStringLiteral("No table is open."));
    ++d->epoch; // it may write to any table
    d->connection->exec(sql);
}

quint64 Engine::changeCount(const QString &tableName)
{
    if (d->depth > 0)
        return d->keptCount(d->countsInTransaction, tableName) + d->rollbacks;
    if (d->pollDepth > 0)
        return d->keptCount(d->countsInPoll, tableName) + d->rollbacks;
    return d->connection->changesByOthers(tableName) + d->rollbacks;
}

Engine::PollScope::PollScope(Engine &engine) : m_engine(engine)
{
    ++engine.d->pollDepth;
}

Engine::PollScope::~PollScope()
{
    if (--m_engine.d->pollDepth == 0)
        m_engine.d->countsInPoll.clear();
}

ChangeNotices &Engine::changeNotices()
{
    if (!d->notices) {
        d->notices = std::make_unique<ChangeNotices>();
        d->connection->watchChanges([notices = d->notices.get()] {
            QMetaObject::invokeMethod(notices, &ChangeNotices::arrived, Qt::QueuedConnection);
        });
    }
    return *d->notices;
}

void Engine::observeWaits(std::function<void(const QString &)> observer)
{
    if (!observer) {
        d->connection->observeWaits(nullptr);
        return;
    }
    d->connection->observeWaits([impl = d.get(), observer = std::move(observer)](const QString &what) {
        const QScopedValueRollback quiet(impl->observing, true);
        observer(what);
    });
}

bool Engine::quiet() const
{
    return d->observing || d->connection->lost();
}

bool Engine::inTransaction() const
{
    return d->depth > 0;
}

quint64 Engine::readStamp(const QString &tableName) const
{
    if (d->depth == 0)
        return 0;
    for (const auto &[table, count] : d->writes)
        if (sameTable(table, tableName))
            return d->epoch + count;
    return d->epoch;
}

void Engine::noteWrite(const QString &tableName)
{
    if (tableName.isEmpty()) {
        ++d->epoch;
        return;
    }
    for (auto &[table, count] : d->writes)
        if (sameTable(table, tableName)) {
            ++count;
            return;
        }
    d->writes.emplace_back(tableName, 1);
}

bool Engine::statementFailureKeepsScope() const
{
    return d->connection->statementFailureKeepsScope();
}

bool Engine::scopeUndoneWholeOnFailure() const
{
    return d->depth > 0 && d->depth == d->undoneWholeDepth;
}

void Engine::whenWritesEnd(const void *owner, std::function<void()> action)
{
    if (d->depth == 0)
        action();
    else
        d->endActions.emplace_back(owner, std::move(action));
}

bool Engine::transactionHolds() const
{
    return d->depth > 0 && d->connection->transactionHolds();
}

QStringList Engine::writeAccessLacks()
{
    Transaction trial(*this); // never committed: whatever the trial wrote goes with it
    return d->connection->writeAccessLacks();
}

void Engine::forgetOwner(const void *owner)
{
    std::erase_if(d->endActions, [owner](const auto &a) { return a.first == owner; });
}

using ScopeStep = EngineConnection::ScopeStep;

Engine::Transaction::Transaction(Engine &engine, OnFailure onFailure)
    : m_engine(engine), m_depth(engine.d->depth + 1), m_outerUndoneWhole(engine.d->undoneWholeDepth)
{
    if (!engine.d->connection->isOpen())
        throw StoreError(QStringLiteral("No table is open."));
    engine.d->connection->scopeStep(m_depth, ScopeStep::Open);
    engine.d->depth = m_depth;
    if (onFailure == OnFailure::UndoScope)
        engine.d->undoneWholeDepth = m_depth;
    if (m_depth == 1)
        ++engine.d->epoch;
}

Engine::Transaction::~Transaction()
{
    if (m_done)
        return;
    Impl &d = *m_engine.d;
    try {
        d.connection->scopeStep(m_depth, ScopeStep::Rollback);
        if (m_depth > 1)
            d.connection->scopeStep(m_depth, ScopeStep::Release);
    } catch (const StoreError &) {
        // The engine may already have rolled the transaction back on its own (I/O errors, a
        // lost connection).
    }
    ++d.rollbacks;
    ++d.epoch;
    end();
}

void Engine::Transaction::end()
{
    Impl &d = *m_engine.d;
    d.depth = m_depth - 1;
    d.undoneWholeDepth = m_outerUndoneWhole;
    if (d.depth == 0) {
        ++d.epoch;
        d.countsInTransaction.clear();
        d.runEndActions();
    }
}

void Engine::Transaction::commit()
{
    if (m_done)
        return;
    Impl &d = *m_engine.d;
    if (d.depth != m_depth)
        throw StoreError(QStringLiteral("A write scope was committed while a scope inside it was still open."));
    d.connection->scopeStep(m_depth, ScopeStep::Commit);
    m_done = true;
    end();
}

Engine::ReadScope::ReadScope(Engine &engine)
{
    if (engine.d->depth > 0)
        return;
    if (engine.d->connection->beginRead())
        m_engine = &engine;
}

void Engine::ReadScope::end()
{
    if (!m_engine)
        return;
    Engine *engine = std::exchange(m_engine, nullptr);
    engine->d->connection->endRead();
}
