// The server engine as the store reaches it. It and libpq live in a module of their own, so that
// a program working on table files never loads them; EngineFactory's serverEngine() finds it.
#pragma once

#include "EngineConnection.h"
#include "StoreLocation.h"

#include <QObject>
#include <QStringList>
#include <memory>

class ServerEngine {
public:
    virtual ~ServerEngine() = default;

    // A connection to the database `location` names (not yet connected).
    virtual std::unique_ptr<EngineConnection> connection(const StoreLocation &location) = 0;
    // The five tables made in one transaction, looked for, and dropped, as StoreTables asks.
    virtual void createTables(const QString &conninfo) = 0;
    virtual bool anyTableExists(const QString &conninfo) = 0;
    virtual void dropTables(const QString &conninfo) = 0;
    // The rights a clerk's role needs, in words, and granted to `role`.
    virtual QStringList clerkRights() = 0;
    virtual void grantClerkRights(const QString &conninfo, const QString &role) = 0;
};

#define ServerEngine_iid "id.co.sarvanta.inventory.ServerEngine/1"
Q_DECLARE_INTERFACE(ServerEngine, ServerEngine_iid)
