// The server engine as a plugin of the store's ServerEngine interface: built into a module of its
// own that the tool loads when it is given a server, and linked into the window program and the
// tests as it is.
#include "PostgresClerkRights.h"
#include "PostgresConnection.h"
#include "PostgresTables.h"
#include "ServerEngine.h"

class PostgresEngine : public QObject, public ServerEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ServerEngine_iid)
    Q_INTERFACES(ServerEngine)

public:
    std::unique_ptr<EngineConnection> connection(const StoreLocation &location) override
    {
        return std::make_unique<PostgresConnection>(location.conninfo, location.othersWaitMs,
                                                    location.statementBoundMs);
    }
    void createTables(const QString &conninfo) override { PostgresTables::createAll(conninfo); }
    bool anyTableExists(const QString &conninfo) override { return PostgresTables::anyExists(conninfo); }
    void dropTables(const QString &conninfo) override { PostgresTables::dropAll(conninfo); }
    QStringList clerkRights() override { return PostgresClerkRights::described(); }
    void grantClerkRights(const QString &conninfo, const QString &role) override
    {
        PostgresClerkRights::grant(conninfo, role);
    }
};

#include "PostgresEngine.moc"
