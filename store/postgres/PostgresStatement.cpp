// Parameter marks, binding as text, reading by the column's type.
#include "PostgresStatement.h"

#include "StoreError.h"

#include <QDate>
#include <cmath>

namespace {

// ?N outside quotes becomes $N; the highest N is the number of parameters.
QByteArray translated(const QString &sql, int &count)
{
    QString out;
    out.reserve(sql.size() + 16);
    // A null quote means the scan is outside quoted text. A doubled quote, as in 'it''s', closes
    // and reopens at once, so a question mark further on in that text is still copied unchanged.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?') {
            qsizetype j = i + 1;
            while (j < sql.size() && sql[j].isDigit())
                ++j;
            // A bare ? takes the number after the highest so far: "a = ?3 AND b = ?" becomes $3
            // and $4.
            const int n = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : count + 1;
            count = std::max(count, n);
            out += u'$' + QString::number(n);
            // Steps back one because the loop's own ++i then lands on the first character after
            // the digits.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

QByteArray textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        if (std::isinf(v))
            return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        // Seventeen significant digits bring back exactly the same double when the text is read
        // again.
        return QByteArray::number(v, 'g', 17);
    }
    case QMetaType::Bool:
        // The server reads 1 and 0 for an integer as well as for a bool, as in the ?1::bool of the
        // row locks; "true" would fail for an integer.
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    default:
        return value.toString().toUtf8();
    }
}

// Type oids of the server's built-in types that the store reads.
constexpr Oid boolOid = 16, int8Oid = 20, int2Oid = 21, int4Oid = 23, oidOid = 26, float4Oid = 700, float8Oid = 701,
              numericOid = 1700;

} // namespace

PostgresStatement::PostgresStatement(PostgresConnection::Impl &link, const QString &sql) : m_link(link)
{
    // Also sets m_paramCount, from which the value arrays below are sized.
    m_sql = translated(sql, m_paramCount);
    m_insert = sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
               && !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive);
    // Gives step() the new key without a second query; the table inserted into must therefore have
    // a rowid column.
    if (m_insert)
        m_sql += " RETURNING rowid";
    m_values.resize(size_t(m_paramCount));
    m_null.assign(size_t(m_paramCount), true);
    m_name = "s" + QByteArray::number(++m_link.statementCount);
    prepareOnServer();
}

PostgresStatement::~PostgresStatement()
{
    if (m_result)
        PQclear(m_result);
    // The name exists only on the connection that prepared it, and within a failed transaction the
    // server refuses everything but its end, so in those cases nothing is sent.
    if (m_preparedOn == m_link.generation && m_link.usable()
        && PQtransactionStatus(m_link.conn) != PQTRANS_INERROR)
        m_link.execQuietly(("DEALLOCATE " + m_name).constData());
}

void PostgresStatement::prepareOnServer()
{
    m_link.ensureConnected();
    // After the savepoints waiting to be sent: preparing reads the tables' definitions, which
    // can fail (a table locked elsewhere), and a failure outside its row's savepoint would spoil
    // the whole transaction.
    const auto send = [&] {
        // No parameter types are given, so the server infers each one from where the parameter
        // stands in the SQL.
        return PQsendPrepare(m_link.conn, m_name.constData(), m_sql.constData(), m_paramCount, nullptr);
    };
    PQclear(m_link.pending.empty() ? m_link.checked(m_link.exchange(send)) : m_link.withPending(send));
    // Set last: if preparing throws, the old number stays and the next step() prepares again.
    m_preparedOn = m_link.generation;
}

// Values wait here until step() runs the statement. While a result is open a new value has no
// effect, and reset() sets them all back to NULL, so the order is reset, bind, step.
void PostgresStatement::bind(int index, const QVariant &value)
{
    if (index < 1 || index > m_paramCount)
        throw StoreError(QStringLiteral("column index out of range"));
    // A NaN is kept as NULL, as SQLite keeps it in the files.
    const bool null = !value.isValid() || value.isNull()
                      || (value.typeId() == QMetaType::QDate && !value.toDate().isValid())
                      || ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
                          && std::isnan(value.toDouble()));
    m_null[size_t(index - 1)] = null;
    m_values[size_t(index - 1)] = null ? QByteArray() : textOf(value);
}

bool PostgresStatement::step()
{
    // An open result is only walked, not asked for again; after the last row this keeps returning
    // false until reset().
    if (m_result)
        return ++m_row < PQntuples(m_result);
    try {
        m_link.ensureConnected();
        // A replaced connection knows none of the statements prepared on the one before it.
        if (m_preparedOn != m_link.generation)
            prepareOnServer();
    } catch (...) {
        // A failure drops the bound values too, so a caller that tries again must bind them again.
        reset();
        throw;
    }
    std::vector<const char *> values(static_cast<size_t>(m_paramCount));
    // A null pointer is sent as NULL, while an empty text still points to a terminating zero and
    // stays an empty text.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = m_null[i] ? nullptr : m_values[i].constData();
    try {
        if (m_link.pending.empty())
            m_result = m_link.checked(m_link.exchange([&] {
                return PQsendQueryPrepared(m_link.conn, m_name.constData(), m_paramCount, values.data(), nullptr,
                                           nullptr, 0);
            }));
        else
            m_result = m_link.withPending([&] {
                return PQsendQueryPrepared(m_link.conn, m_name.constData(), m_paramCount, values.data(), nullptr,
                                           nullptr, 0);
            });
    } catch (...) {
        reset();
        throw;
    }
    const char *tuples = PQcmdTuples(m_result);
    // The text is empty for commands that count no rows, such as CREATE, and lastChanges then
    // keeps its earlier value.
    if (tuples && *tuples)
        m_link.lastChanges = QByteArray(tuples).toLongLong();
    // An INSERT of several rows records the key of the first one returned; one that inserts
    // nothing leaves lastInsert as it was.
    if (m_insert && PQntuples(m_result) > 0)
        m_link.lastInsert = QByteArray(PQgetvalue(m_result, 0, 0)).toLongLong();
    m_row = 0;
    // An INSERT given RETURNING above has a row here, so its first step() returns true when it
    // inserted something.
    return m_row < PQntuples(m_result);
}

void PostgresStatement::reset()
{
    if (m_result)
        PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    m_null.assign(size_t(m_paramCount), true);
}

int PostgresStatement::columnCount() const
{
    return m_result ? PQnfields(m_result) : 0;
}

QVariant PostgresStatement::column(int index) const
{
    // Reading before step(), past the last row or outside the columns gives the same invalid value
    // as NULL.
    if (!m_result || m_row < 0 || m_row >= PQntuples(m_result) || index < 0 || index >= PQnfields(m_result)
        || PQgetisnull(m_result, m_row, index))
        return QVariant();
    const char *text = PQgetvalue(m_result, m_row, index);
    switch (PQftype(m_result, index)) {
    case boolOid:
        // A number rather than a bool, as the integer columns give, so columnInt() reads it as 1
        // or 0.
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
        return QVariant(QByteArray(text).toLongLong());
    case float4Oid:
    case float8Oid:
    case numericOid: {
        const QByteArray t(text);
        if (t == "NaN") // another program's; the files cannot hold one, and read it as NULL
            return QVariant();
        if (t == "Infinity" || t == "-Infinity")
            return QVariant(t.startsWith('-') ? -HUGE_VAL : HUGE_VAL);
        return QVariant(t.toDouble());
    }
    default: // texts, and dates as ISO text (DateStyle ISO), as the files keep them
        return QVariant(QString::fromUtf8(text, PQgetlength(m_result, m_row, index)));
    }
}

// A double, which numeric results also become, is cut towards zero: 2.7 gives 2. NULL gives 0, so
// a caller that must tell the two apart uses column().
qint64 PostgresStatement::columnInt(int index) const
{
    const QVariant v = column(index);
    return v.typeId() == QMetaType::Double ? qint64(v.toDouble()) : v.toLongLong();
}
