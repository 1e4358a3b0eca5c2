// Thin RAII layer over sqlite3_stmt: the engine's message becomes a StoreError.
#include "SqliteStatement.h"

#include "OthersWait.h"
#include "SqliteWaits.h"
#include "StoreError.h"

#include <QDate>
#include <cstdio>
#include <sqlite3.h>

// Wraps one prepared statement through its cycle of bind(), step(), column() and reset(). Texts
// are kept in m_texts, where SQLite reads them in place, so they must stay unchanged while the
// statement runs. A failed SQLite call in preparing, binding or stepping ends in fail(), which
// throws StoreError.
SqliteStatement::SqliteStatement(sqlite3 *db, SqliteWaits &waits, const QString &sql) : m_db(db), m_waits(waits)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail();
    // Sized once and not grown later: moving the strings could move the bytes SQLite points to.
    m_texts.resize(size_t(sqlite3_bind_parameter_count(m_stmt)));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

QString SqliteStatement::failureOf(sqlite3 *db, const char *error)
{
    if (sqlite3_errcode(db) == SQLITE_BUSY)
        return OthersWait::busyMessage();
    return QString::fromUtf8(error ? error : sqlite3_errmsg(db));
}

void SqliteStatement::fail()
{
    // The message is taken first, since resetting the statement can change the connection's error
    // state. m_stmt is null when preparing failed.
    const QString message = failureOf(m_db);
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    throw StoreError(message);
}

int SqliteStatement::bindText(int index, QStringView text)
{
    if (index < 1 || size_t(index) > m_texts.size()) // out of range: SQLite's own refusal
        return sqlite3_bind_text(m_stmt, index, "", 0, SQLITE_STATIC);
    std::string &bytes = m_texts[size_t(index - 1)];
    // A text of ASCII alone (codes, names, numbers) is its own UTF-8, unit for unit; any other
    // goes through Qt's encoder.
    bytes.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // The first unit beyond ASCII starts the whole text over: for "Aé" the A already written
        // is replaced by the encoder's three bytes, 41 C3 A9.
        if (unit >= 0x80) {
            bytes.resize(size_t(m_utf8.requiredSpace(text.size())));
            char *const end = m_utf8.appendToBuffer(bytes.data(), text);
            bytes.resize(size_t(end - bytes.data()));
            break;
        }
        bytes[size_t(i)] = char(unit);
    }
    // data() is not null even for an empty string, so an empty text is bound as a text of length
    // zero and not as NULL.
    return sqlite3_bind_text(m_stmt, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
}

int SqliteStatement::bindUtf8(int index, const char *text, int size)
{
    if (index < 1 || size_t(index) > m_texts.size())
        return sqlite3_bind_text(m_stmt, index, "", 0, SQLITE_STATIC);
    std::string &bytes = m_texts[size_t(index - 1)];
    bytes.assign(text, size_t(size));
    return sqlite3_bind_text(m_stmt, index, bytes.data(), size, SQLITE_STATIC);
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // In Qt 6 this asks about the variant, not its content: a null QString inside a valid variant
    // goes on to bindText() and becomes an empty text.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::QDate: {
            const QDate date = value.toDate();
            // Years 1 to 9999 written by hand, as Qt's ISO form writes them: a Save binds
            // thousands of dates, and Qt's form goes through a QString and its UTF-8 copy.
            int year = 0, month = 0, day = 0;
            date.getDate(&year, &month, &day);
            if (year >= 1 && year <= 9999) {
                // Ten characters and the terminator: 5 March 2024 becomes 2024-03-05, and the zero
                // padding makes the texts sort in date order.
                char iso[11];
                std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
                rc = bindUtf8(index, iso, 10);
            } else {
                rc = bindText(index, date.toString(Qt::ISODate));
            }
            break;
        }
        case QMetaType::QString:
            rc = bindText(index, *static_cast<const QString *>(value.constData()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLite must copy these bytes, as the array is gone at the end of this case; the
            // texts outlive the call in m_texts.
            rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            rc = bindText(index, value.toString());
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

bool SqliteStatement::step()
{
    if (m_waits.observing()) // a repaint while a statement waits: the handler is not reentrant
        throw SilentAbort();
    const int rc = sqlite3_step(m_stmt);
    // Called whatever the result, so the window's notice of a wait is withdrawn before fail() can
    // throw.
    m_waits.ended();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail();
}

// Needed before binding again after a step: SQLite refuses new values on a statement still
// running, and bindText() would by then have overwritten the buffer being read. Clearing leaves
// unbound parameters NULL instead of keeping the last row's values.
void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QVariant SqliteStatement::column(int index) const
{
    // The type is asked before the value is read, because SQLite's readers may convert the value
    // in place. Dates come back as the text they were bound as.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index)),
                                          sqlite3_column_bytes(m_stmt, index)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, index)),
                                   sqlite3_column_bytes(m_stmt, index)));
    default:
        return QVariant();
    }
}

qint64 SqliteStatement::columnInt(int index) const
{
    // Skips the QVariant; SQLite converts by itself here, so a NULL reads as 0.
    return sqlite3_column_int64(m_stmt, index);
}
