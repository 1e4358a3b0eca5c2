// A table of one file: opening binds the declared fields and finds the key index, the lock
// side file and the posting mark; seeks use the key index; writes go through the row source.
#include "TTable.h"

#include "DataSetImpl.h"
#include "Engine.h"
#include "FailureText.h"
#include "FieldBinding.h"
#include "SqlStatement.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableColumns.h"
#include "TableSource.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <limits>

namespace {

constexpr int busyWaitMs = 5000; // as long as the engine waits for another copy's write lock
constexpr int markBlockRows = 256;

// The rows without the posting mark, as isPosted reads them: no mark, or one whose number is 0.
QString unposted(const QString &markColumn)
{
    const QString mark = TableColumns::quoted(markColumn);
    return QStringLiteral("(%1 IS NULL OR CAST(%1 AS INTEGER) = 0)").arg(mark);
}

} // namespace

struct TTable::TableImpl : RowWriter {
    QString tableName;
    QString keyField;
    bool postingMark = false;

    // While open.
    TableSource *source = nullptr; // owned by the data set
    QString qualified;             // "schema"."table"
    bool keyed = false;
    QString markColumn;            // empty when the file has none
    std::unique_ptr<EngineRowLocks> lock; // null while closed, or when no row can be locked
    bool statementFailureKeepsScope = true;
    // Prepared once per opening: a Save asks for and sets the mark of every entry row.
    std::unique_ptr<SqlStatement> readMark;
    std::unique_ptr<SqlStatement> readMarks;
    std::unique_ptr<SqlStatement> writeMark;
    // Inside a write transaction the marks are read a block of rows at a time: no other copy
    // can change them meanwhile, and markPosted keeps the block in step with our own.
    struct MarkBlock {
        quint64 stamp = 0; // the engine's read stamp when read; 0 for none
        qint64 from = 0, until = -1; // the rowids the block covers, both included
        std::vector<std::pair<qint64, bool>> marks; // by rowid, of the rows there
    } markBlock;

    qint64 insertRow(const std::vector<QVariant> &values) override { return source->insertRow(values); }
    Update updateRow(qint64 rowid, const std::vector<QVariant> &before, const std::vector<QVariant> &values) override
    {
        if (source->updateRow(rowid, before, values))
            return Update::Written;
        return source->fetchRowid(rowid) ? Update::Posted : Update::Deleted;
    }
    bool deleteRow(qint64 rowid) override { return source->deleteRow(rowid); }
    std::optional<CachedRow> rowAsWritten(qint64 rowid, const std::vector<QVariant> &values) const override
    {
        return source->rowAsWritten(rowid, values);
    }
    bool writesStandAlone() const override { return !source->hasTriggers() && statementFailureKeepsScope; }
    bool firesTriggers() const override { return source->hasTriggers(); }
    bool tryLock(qint64 rowid) override
    {
        if (!lock)
            return true;
        return savePosting ? lock->isFree(rowid) : lockUnlessSaving(rowid);
    }
    void unlock(qint64 rowid) override
    {
        if (lock)
            lock->unlock(rowid);
    }
    bool locksRows() const override { return !savePosting; }
    bool lockLost(qint64 rowid) const override { return lock && lock->lost(rowid); }

    bool savePosting = false; // this copy's Save holds the table (holdForSave)

    bool markInBlock(Engine &engine, qint64 rowid, quint64 stamp)
    {
        MarkBlock &b = markBlock;
        if (b.stamp != stamp || rowid < b.from || rowid > b.until) {
            if (!readMarks)
                readMarks = std::make_unique<SqlStatement>(
                    engine.handle(),
                    QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid LIMIT %3")
                        .arg(TableColumns::quoted(markColumn), qualified)
                        .arg(markBlockRows));
            b = {};
            readMarks->bind(1, QVariant(rowid));
            {
                const auto resetAfter = qScopeGuard([&] { readMarks->reset(); });
                // A block cut short by a failure keeps stamp 0, so it is read again next time.
                while (readMarks->step())
                    b.marks.emplace_back(readMarks->columnInt(0),
                                         readMarks->column(1).isValid() && readMarks->columnInt(1) != 0);
            }
            b.from = rowid;
            b.until =
                b.marks.size() < size_t(markBlockRows) ? std::numeric_limits<qint64>::max() : b.marks.back().first;
            b.stamp = stamp;
        }
        const auto it = std::lower_bound(b.marks.begin(), b.marks.end(), std::pair(rowid, false));
        return it != b.marks.end() && it->first == rowid && it->second;
    }

    void markedInBlock(qint64 rowid)
    {
        MarkBlock &b = markBlock;
        const auto it = std::lower_bound(b.marks.begin(), b.marks.end(), std::pair(rowid, false));
        if (it != b.marks.end() && it->first == rowid)
            it->second = true;
    }

    bool lockUnlessSaving(qint64 rowid)
    {
        // Another copy's Save may be writing this row without a lock on it: the row is ours
        // only once no Save is seen after the row lock is taken. While a Save runs, the row is
        // let go (so the Save does not stumble on it) and asked for again, for as long as the
        // engine waits for another copy's write lock.
        QDeadlineTimer deadline(busyWaitMs);
        for (int pause = 1;; pause = std::min(pause * 2, 20)) {
            if (!lock->tryLock(rowid))
                return false;
            if (!lock->postingByOthers())
                return true;
            lock->unlock(rowid);
            if (deadline.hasExpired())
                return false;
            QThread::msleep(ulong(pause));
        }
    }
};

TTable::TTable(Engine &engine, QString objectName, QString tableName, QString keyField, bool postingMark)
    : TDataSet(engine, std::move(objectName)), t(std::make_unique<TableImpl>())
{
    t->tableName = std::move(tableName);
    t->keyField = std::move(keyField);
    t->postingMark = postingMark;
}

TTable::~TTable()
{
    close();
}

const QString &TTable::tableName() const
{
    return t->tableName;
}

QString TTable::currentRowName() const
{
    const QString file = engine().connection().nameOf(t->tableName);
    if (d->state == DataSetState::Insert)
        return file + QStringLiteral(", new row");
    const auto &declared = fields();
    const TField *key = t->keyField.isEmpty() ? nullptr : findField(t->keyField);
    if (key)
        return QStringLiteral("%1, row '%2'").arg(file, quotedValue(key->displayText()));
    const CachedRow *row = currentStoredRow();
    QString name = QStringLiteral("%1, row %2").arg(file).arg(row ? row->rowid : 0);
    if (!declared.empty())
        name += QStringLiteral(" (%1 '%2')")
                    .arg(declared.front()->fieldName(), quotedValue(declared.front()->displayText()));
    return name;
}

void TTable::doOpen()
{
    using namespace TableColumns;
    const Engine::Attached attached = engine().attach(t->tableName);
    try {
        d->openReads.emplace(engine());
        EngineConnection *db = engine().handle();
        const auto shape = describe(db, attached.schema, t->tableName);
        if (!shape)
            throw StoreError(QStringLiteral("%1: Table '%2' not found in '%3'")
                                 .arg(objectName(), t->tableName, engine().connection().holderOf(t->tableName)));
        t->qualified = quoted(attached.schema) + u'.' + quoted(shape->name);
        const std::vector<Column> &columns = shape->columns;
        const QStringList names = FieldBinding::bind(*this, columns);

        const bool writable = attached.writable;
        t->markColumn.clear();
        if (t->postingMark) {
            const QString mark = StoreSchema::postingMarkColumn();
            if (const Column *c = find(columns, mark)) {
                t->markColumn = c->name;
            } else if (writable) {
                d->openReads.reset();
                engine().exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(t->qualified, quoted(mark)));
                t->markColumn = mark;
            }
        }

        QString keyColumn;
        if (!t->keyField.isEmpty())
            if (const Column *c = find(columns, t->keyField);
                c && hasUniqueIndex(db, attached.schema, shape->name, c->name))
                keyColumn = c->name;
        t->keyed = !keyColumn.isEmpty();

        std::vector<FieldKind> kinds;
        for (const auto &f : fields())
            kinds.push_back(f->kind());
        // A posted entry row is no longer changed: the change would be cleared down unposted.
        auto source = std::make_unique<TableSource>(db, t->qualified, names, kinds, keyColumn, shape->hasTriggers,
                                                    db->rowCensus(t->tableName),
                                                    t->markColumn.isEmpty() ? QString() : unposted(t->markColumn));
        t->source = source.get();
        d->source = std::move(source);
        d->writer = t.get();
        d->writable = writable;
        d->schema = t->tableName;
    } catch (...) {
        d->openReads.reset();
        t->lock.reset();
        t->source = nullptr;
        d->source.reset();
        d->writer = nullptr;
        engine().detach(t->tableName);
        throw;
    }
}

void TTable::didOpen()
{
    t->statementFailureKeepsScope = engine().statementFailureKeepsScope();
    if (d->writable && !(t->lock = engine().connection().rowLocks(t->tableName)))
        d->writable = false; // without row locks no row could be locked against other copies
}

void TTable::doClose()
{
    t->readMark.reset();
    t->readMarks.reset();
    t->writeMark.reset();
    t->markBlock = {};
    t->lock.reset(); // frees every row lock still held
    t->savePosting = false;
    t->source = nullptr;
    engine().detach(t->tableName);
}

namespace {

QVariant keyOf(const TTable &table, const QString &keyField, const QString &text)
{
    // Through the key field's text form, so that the text is cut to the field's size.
    if (const TField *field = table.findField(keyField))
        return field->valueOfText(text);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

bool TTable::findKey(const QString &text)
{
    checkActive();
    finishPending();
    if (!t->keyed)
        fail(QStringLiteral("No index currently active"));
    auto row = t->source->findEqual(keyOf(*this, t->keyField, text));
    if (!row)
        return false;
    makeCurrent(std::move(*row));
    return true;
}

void TTable::findNearest(const QString &text)
{
    checkActive();
    finishPending();
    if (!t->keyed)
        fail(QStringLiteral("No index currently active"));
    if (recordCount() == 0)
        return;
    if (auto row = t->source->findFirstAtLeast(keyOf(*this, t->keyField, text)))
        makeCurrent(std::move(*row));
    else
        last();
}

bool TTable::isPosted() const
{
    if (!active() || t->markColumn.isEmpty() || isPending())
        return false;
    const CachedRow *row = currentStoredRow();
    if (!row)
        return false;
    if (const quint64 stamp = engine().readStamp(t->tableName))
        return t->markInBlock(engine(), row->rowid, stamp);
    if (!t->readMark)
        t->readMark = std::make_unique<SqlStatement>(engine().handle(),
                                                     QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                         .arg(TableColumns::quoted(t->markColumn), t->qualified));
    SqlStatement &st = *t->readMark;
    st.bind(1, QVariant(row->rowid));
    const auto resetAfter = qScopeGuard([&] { st.reset(); });
    return st.step() && st.column(0).isValid() && st.columnInt(0) != 0;
}

static QString unpostedRows(const QString &qualified, const QString &markColumn)
{
    return QStringLiteral("FROM %1 WHERE %2").arg(qualified, unposted(markColumn));
}

// The first column of the statement's first row; 0 when it gives none.
static qint64 firstNumber(Engine &engine, const QString &sql)
{
    SqlStatement st(engine.handle(), sql);
    const auto resetAfter = qScopeGuard([&] { st.reset(); });
    return st.step() ? st.columnInt(0) : 0;
}

bool TTable::hasUnposted() const
{
    checkActive();
    if (t->markColumn.isEmpty())
        return true;
    return firstNumber(engine(), QStringLiteral("SELECT 1 %1 LIMIT 1").arg(unpostedRows(t->qualified, t->markColumn)))
           != 0;
}

qint64 TTable::unpostedCount() const
{
    checkActive();
    if (t->markColumn.isEmpty())
        return recordCount();
    return firstNumber(engine(), QStringLiteral("SELECT count(*) %1").arg(unpostedRows(t->qualified, t->markColumn)));
}

bool TTable::hasStoredRows() const
{
    checkActive();
    return firstNumber(engine(), QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(t->qualified)) != 0;
}

bool TTable::heldByOtherCopy()
{
    checkActive();
    const CachedRow *row = currentStoredRow();
    if (!row || !d->writer)
        return false;
    if (!d->writer->tryLock(row->rowid))
        return true;
    releaseLock(row->rowid); // when the writes end
    return false;
}

std::vector<qint64> TTable::rowsHeldByOtherCopies() const
{
    checkActive();
    return t->lock ? t->lock->heldByOthers() : std::vector<qint64>{};
}

void TTable::markPosted()
{
    checkActive();
    if (t->markColumn.isEmpty() || !canModify())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    if (isPending())
        fail(QStringLiteral("Cannot mark a row that is not posted"));
    const CachedRow *row = currentStoredRow();
    if (!row)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    RowWriteScope tx(engine(), *t);
    if (!t->writeMark)
        t->writeMark = std::make_unique<SqlStatement>(engine().handle(),
                                                      QStringLiteral("UPDATE %1 SET %2 = 1 WHERE rowid = ?1")
                                                          .arg(t->qualified, TableColumns::quoted(t->markColumn)));
    t->writeMark->bind(1, QVariant(row->rowid));
    t->writeMark->run();
    if (t->firesTriggers())
        engine().noteWrite({});
    t->markedInBlock(row->rowid);
    tx.commit();
}

// A Save touches thousands of stock rows. Holding a kernel lock on each until the commit made
// every further lock walk a growing list; instead the Save holds one shared lock on the table
// (the posting byte of its lock file) for its transaction and only tests each row:
// - a row in edit in another copy is refused, as before ("Record locked by another user.");
// - an edit in another copy takes its row lock first and then looks at the posting byte: while
//   a Save holds it, the edit lets the row go and waits (see lockUnlessSaving).
// Either the edit saw the byte free, so its row lock came before the Save took the byte and
// the Save's test meets it; or it saw the byte held and backs off until the Save's commit, after
// which it reads the row as committed. No other copy can read a row the Save has changed but
// not committed and write over it. The byte is shared so that Saves of two copies (which the
// engine runs one after the other) do not refuse each other; it is let go when the transaction
// ends.
void TTable::holdForSave()
{
    checkActive();
    if (t->savePosting || !engine().inTransaction() || !t->lock)
        return;
    finishPending(); // a row locked before the hold must still be unlocked after it
    if (!t->lock->holdPosting())
        return; // rows are then locked one by one and held until the commit, as any write scope does
    t->savePosting = true;
    engine().whenWritesEnd(this, [impl = t.get()] {
        impl->savePosting = false;
        if (impl->lock)
            impl->lock->releasePosting();
    });
}
