// The engine's own statement behind one type that the store's code holds and passes around.
#include "SqlStatement.h"

#include "StoreError.h"
#include "StoredCell.h"

SqlStatement::SqlStatement(EngineConnection *db, const QString &sql)
{
    if (!db)
        throw StoreError(QStringLiteral("No table is open."));
    m_st = db->prepare(sql);
}

void SqlStatement::bindAll(const std::vector<QVariant> &values)
{
    for (size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
}

void SqlStatement::bind(int index, const QVariant &value)
{
    // An unreadable cell goes back to the file exactly as it was read; any other as it is,
    // without a copy (a Save binds a dozen values a row).
    if (StoredCell::isUnreadable(value))
        m_st->bind(index, StoredCell::asStored(value));
    else
        m_st->bind(index, value);
}

void SqlStatement::run()
{
    while (step()) {
    }
    reset();
}
