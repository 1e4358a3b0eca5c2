// A prepared statement on the server. The store's SQL writes parameters as ?1, ?2, ...; they
// are turned into $1, $2, ... here, and an INSERT returns the row key it made. Parameters go as
// text for the server to read by the column they meet; a result is read whole, so no read
// stays open on the connection between calls.
#pragma once

#include "PostgresLink.h"

class PostgresStatement : public EngineStatement {
public:
    PostgresStatement(PostgresConnection::Impl &link, const QString &sql);
    ~PostgresStatement() override;
    PostgresStatement(const PostgresStatement &) = delete;
    PostgresStatement &operator=(const PostgresStatement &) = delete;

    void bind(int index, const QVariant &value) override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QVariant column(int index) const override;
    qint64 columnInt(int index) const override;

private:
    void prepareOnServer();
    PostgresConnection::Impl &m_link;
    QByteArray m_sql;
    QByteArray m_name;
    int m_paramCount = 0;
    bool m_insert = false;
    quint64 m_preparedOn = 0; // the connection's generation
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    PGresult *m_result = nullptr;
    int m_row = -1;
};
