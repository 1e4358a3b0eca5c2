// The cursor shared by tables and queries. Positions count rows in the data set's order; while
// a new row is pending it is shown at `insertPos` and the stored rows after it shift by one.
#include "TDataSet.h"

#include "DataSetImpl.h"
#include "Engine.h"
#include "StoreError.h"
#include "TDataSource.h"
#include "TDateField.h"
#include "TFloatField.h"
#include "TStringField.h"

#include <QMetaObject>
#include <QTimer>
#include <QVarLengthArray>
#include <algorithm>

TDataSet::TDataSet(Engine &engine, QString objectName)
    : d(std::make_unique<Impl>()), m_engine(engine), m_objectName(std::move(objectName))
{
}

TDataSet::~TDataSet()
{
    m_engine.forgetOwner(this);
}

void TDataSet::fail(const QString &message) const
{
    throw StoreError(m_objectName + QStringLiteral(": ") + message);
}

QString TDataSet::currentRowName() const
{
    if (d->state == DataSetState::Insert)
        return QStringLiteral("new row");
    return QStringLiteral("row %1").arg(currentDisplayRow() + 1);
}

TDataSet &TDataSet::mayReload() const
{
    return const_cast<TDataSet &>(*this);
}

void TDataSet::checkActive() const
{
    if (d->state == DataSetState::Inactive)
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

TStringField *TDataSet::addStringField(const QString &objectName, const QString &fieldName, int size)
{
    auto field = std::make_unique<TStringField>(*this, objectName, fieldName, size);
    TStringField *raw = field.get();
    d->fields.push_back(std::move(field));
    return raw;
}

TFloatField *TDataSet::addFloatField(const QString &objectName, const QString &fieldName)
{
    auto field = std::make_unique<TFloatField>(*this, objectName, fieldName);
    TFloatField *raw = field.get();
    d->fields.push_back(std::move(field));
    return raw;
}

TDateField *TDataSet::addDateField(const QString &objectName, const QString &fieldName)
{
    auto field = std::make_unique<TDateField>(*this, objectName, fieldName);
    TDateField *raw = field.get();
    d->fields.push_back(std::move(field));
    return raw;
}

const std::vector<std::unique_ptr<TField>> &TDataSet::fields() const
{
    return d->fields;
}

TField *TDataSet::findField(const QString &fieldName) const
{
    for (const auto &f : d->fields)
        if (f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField &TDataSet::fieldByName(const QString &fieldName) const
{
    if (TField *f = findField(fieldName))
        return *f;
    fail(QStringLiteral("Field '%1' not found").arg(fieldName));
}

void TDataSet::open(RowCount counting)
{
    if (active())
        return;
    doOpen(); // a failure leaves the object closed
    d->cur = -1;
    d->curKnown = true;
    d->eof = d->bof = true;
    try {
        d->cache.clear();
        if (counting == RowCount::AtOpen && !startCountApart())
            countRows(); // under the same read as the schema
        d->openReads.reset();
        didOpen();
    } catch (...) {
        d->countApart.reset();
        d->openReads.reset();
        d->source.reset(); // its statements go before the connection may close
        d->writer = nullptr;
        doClose();
        throw;
    }
    d->uncounted = counting == RowCount::AtFirstUse;
    if (d->uncounted)
        d->seenChanges = d->schema.isEmpty() ? 0 : m_engine.changeCount(d->schema);
    d->state = DataSetState::Browse;
    notifyStateChanged();
    notifyDataSetChanged();
    notifyCurrentRowChanged();
}

void TDataSet::countRows()
{
    d->count = d->source->count();
    d->seenChanges = d->schema.isEmpty() ? 0 : m_engine.changeCount(d->schema);
    if (d->count > 0)
        d->cache.get(0, d->count, *d->source); // the first screen, under the same read
    // Still where the opening put it; a seek meanwhile keeps its row.
    if (d->curKnown) {
        d->cur = d->count > 0 ? 0 : -1;
        d->bof = true;
        d->eof = d->count == 0;
    }
    d->uncounted = false;
}

void TDataSet::countIfDeferred() const
{
    if (!d->uncounted || d->state == DataSetState::Inactive)
        return;
    TDataSet &self = mayReload();
    const Engine::ReadScope reads(m_engine); // the count and the rows read with it alike
    if (d->curKnown) {
        self.countRows(); // still where the opening put it
        return;
    }
    // On a row a seek or a post has made current, whose place is worked out when asked for;
    // so is that of a new row pending before it. A change by another copy since the opening
    // is read as any such change.
    const bool newRowPlaceUnknown = d->state == DataSetState::Insert && d->insertPos < 0;
    d->count = d->source->count();
    d->uncounted = false;
    self.checkOthers(true);
    if (newRowPlaceUnknown) {
        self.resolvePosition();
        d->insertPos = std::max(d->cur, 0);
    }
}

void TDataSet::close()
{
    if (!active())
        return;
    cancel();
    m_engine.forgetOwner(this);
    d->countApart.reset();
    d->cache.clear();
    d->source.reset(); // its statements go before the connection may close
    d->writer = nullptr;
    doClose();
    d->schema.clear();
    d->state = DataSetState::Inactive;
    d->count = 0;
    d->uncounted = false;
    d->cur = -1;
    d->curKnown = true;
    d->pinned.reset();
    d->eof = d->bof = true;
    notifyStateChanged();
    notifyDataSetChanged();
}

bool TDataSet::active() const
{
    return d->state != DataSetState::Inactive;
}

DataSetState TDataSet::state() const
{
    return d->state;
}

bool TDataSet::isPending() const
{
    return d->state == DataSetState::Edit || d->state == DataSetState::Insert;
}

bool TDataSet::modified() const
{
    return isPending() && d->modified;
}

bool TDataSet::canModify() const
{
    return active() && d->writable && d->writer;
}

qint64 TDataSet::rowsFetched() const
{
    return d->source ? d->source->rowsFetched() : 0;
}

// ---- change by other copies -------------------------------------------------------------

void TDataSet::checkOthers(bool notifyNow)
{
    // Before the count nothing has been read that could be out of date.
    if (!active() || d->uncounted || d->schema.isEmpty())
        return;
    if (m_engine.changeCount(d->schema) != d->seenChanges)
        readAgain(notifyNow);
}

void TDataSet::readAgain(bool notifyNow)
{
    reload();
    if (notifyNow) {
        notifyDataSetChanged();
        notifyCurrentRowChanged();
    } else if (!d->notifyQueued) {
        // Found while a view is reading rows: it is told once it has finished.
        d->notifyQueued = true;
        for (TDataSource *s : d->sources)
            QMetaObject::invokeMethod(s, [this, s] {
                d->notifyQueued = false;
                emit s->dataSetChanged();
                emit s->currentRowChanged();
            }, Qt::QueuedConnection);
    }
}

void TDataSet::reload()
{
    // The row the cursor stood on, as it was read when the cursor came to it: positions may
    // already mean other rows in the file.
    const std::optional<CachedRow> old = (d->cur >= 0 || !d->curKnown) ? d->pinned : std::nullopt;
    d->curKnown = true;
    d->countApart.reset(); // counted here, as the table stands now
    d->cache.clear();
    if (!d->schema.isEmpty())
        d->seenChanges = m_engine.changeCount(d->schema);
    d->count = d->source->count();
    if (d->count == 0) {
        d->cur = -1;
    } else if (old) {
        const auto fresh = d->source->fetchRowid(old->rowid);
        d->cur = std::clamp(d->source->positionOf(fresh ? *fresh : *old, d->count), 0, d->count - 1);
    } else {
        d->cur = std::clamp(d->cur, 0, d->count - 1);
    }
    if (d->state == DataSetState::Insert)
        d->insertPos = std::clamp(d->insertPos, 0, d->count);
    d->pinned.reset();
    if (d->cur >= 0)
        if (const CachedRow *r = d->cache.get(d->cur, d->count, *d->source))
            d->pinned = *r;
}

// ---- the count made apart -----------------------------------------------------------------

// SQLite counts a table by reading every page of it: at 10^7 rows most of a window's launch. A
// table longer than a screen is counted apart instead, on the engine's own connection and thread,
// while its first rows are shown; what needs the count waits for it, and an exact count it stays:
// the count apart is of the rows this open read, or it is made again here.
bool TDataSet::startCountApart()
{
    if (d->schema.isEmpty() || m_engine.inTransaction() || !d->source->countReadsEveryRow())
        return false;
    // Before the rows are read: a commit by another copy after it is seen by the next poll.
    d->seenChanges = m_engine.changeCount(d->schema);
    const int read = d->cache.readStart(*d->source);
    if (read < RowCache::jumpBlockSize)
        return false;
    if (!d->countReceiver)
        d->countReceiver = std::make_unique<QObject>();
    QObject *receiver = d->countReceiver.get();
    const quint64 generation = ++d->countGeneration;
    d->countApart = m_engine.connection().countApart(d->schema, [this, receiver, generation] {
        QMetaObject::invokeMethod(
            receiver, [this, generation] { countArrived(generation); }, Qt::QueuedConnection);
    });
    if (!d->countApart)
        return false;
    d->count = read;
    d->cur = 0;
    d->bof = true;
    d->eof = false;
    return true;
}

void TDataSet::countArrived(quint64 generation)
{
    if (generation != d->countGeneration || !d->countApart)
        return;
    if (m_engine.quiet()) { // a statement of ours waits: the engine takes no other meanwhile
        QTimer::singleShot(50, d->countReceiver.get(), [this, generation] { countArrived(generation); });
        return;
    }
    settleCount(true);
}

void TDataSet::settleCount(bool notifyNow)
{
    if (!d->countApart)
        return;
    const std::optional<EngineRowCensus::Extent> extent = d->countApart->result();
    d->countApart.reset();
    if (!extent) {
        readAgain(notifyNow); // another copy committed meanwhile, as if seen by a poll
        return;
    }
    d->count = d->source->countOf(*extent);
    notifyRowsCounted(notifyNow);
}

void TDataSet::settleCountBeyond(qint64 pos)
{
    if (d->countApart && pos >= d->count)
        settleCount(true);
}

const CachedRow *TDataSet::rowAt(int pos, bool notifyNow)
{
    if (d->countApart) {
        if (const CachedRow *row = d->cache.find(pos))
            return row;
        settleCount(notifyNow);
    }
    return d->cache.get(pos, d->count, *d->source);
}

// ---- moves --------------------------------------------------------------------------------

void TDataSet::first()
{
    checkActive();
    countIfDeferred();
    finishPending();
    checkOthers(true);
    d->cur = d->count > 0 ? 0 : -1;
    d->curKnown = true;
    d->bof = true;
    d->eof = d->count == 0;
    notifyCurrentRowChanged();
}

void TDataSet::next()
{
    checkActive();
    countIfDeferred();
    finishPending();
    checkOthers(true);
    resolvePosition();
    settleCountBeyond(qint64(d->cur) + 1);
    if (d->count == 0 || d->cur >= d->count - 1) {
        d->eof = true;
    } else {
        ++d->cur;
        d->eof = false;
    }
    d->bof = d->count == 0;
    notifyCurrentRowChanged();
}

void TDataSet::prior()
{
    checkActive();
    countIfDeferred();
    finishPending();
    checkOthers(true);
    resolvePosition();
    if (d->cur <= 0) {
        d->bof = true;
    } else {
        --d->cur;
        d->bof = false;
    }
    d->eof = d->count == 0;
    notifyCurrentRowChanged();
}

void TDataSet::last()
{
    checkActive();
    countIfDeferred();
    finishPending();
    checkOthers(true);
    settleCount(true);
    d->cur = d->count - 1;
    d->curKnown = true;
    d->eof = true;
    d->bof = d->count == 0;
    notifyCurrentRowChanged();
}

void TDataSet::moveBy(int distance)
{
    checkActive();
    countIfDeferred();
    finishPending();
    checkOthers(true);
    resolvePosition();
    settleCountBeyond(qint64(d->cur) + distance);
    d->eof = d->bof = d->count == 0;
    if (d->count == 0 || distance == 0)
        return;
    qint64 target = qint64(d->cur) + distance;
    if (target > d->count - 1) {
        target = d->count - 1;
        d->eof = true;
    }
    if (target < 0) {
        target = 0;
        d->bof = true;
    }
    d->cur = int(target);
    notifyCurrentRowChanged();
}

void TDataSet::moveTo(int row)
{
    checkActive();
    countIfDeferred();
    if (row == currentDisplayRow())
        return;
    const int stored = storedOf(row);
    const CachedRow *target = rowAt(stored, true);
    if (!target)
        return;
    const qint64 rowid = target->rowid;
    finishPending(); // may move rows about
    checkOthers(true);
    d->cur = positionOfRowid(rowid);
    d->curKnown = true;
    d->eof = d->bof = false;
    notifyCurrentRowChanged();
}

bool TDataSet::eof() const
{
    countIfDeferred();
    return d->eof;
}

bool TDataSet::bof() const
{
    countIfDeferred();
    return d->bof;
}

bool TDataSet::isEmpty() const
{
    return recordCount() == 0;
}

int TDataSet::recordCount() const
{
    if (!active())
        return 0;
    countIfDeferred();
    mayReload().checkOthers(false);
    mayReload().settleCount(false);
    return d->count;
}

int TDataSet::positionOfRowid(qint64 rowid)
{
    if (const auto p = d->cache.positionOfRowid(rowid))
        return *p;
    settleCount(true);
    if (const auto row = d->source->fetchRowid(rowid))
        return std::clamp(d->source->positionOf(*row, d->count), 0, std::max(0, d->count - 1));
    return std::clamp(d->cur, d->count > 0 ? 0 : -1, d->count - 1);
}

const CachedRow *TDataSet::currentStoredRow() const
{
    if (!active())
        return nullptr;
    countIfDeferred();
    if (!d->curKnown)
        return &*d->pinned;
    if (d->cur < 0)
        return nullptr;
    return mayReload().rowAt(d->cur, false);
}

void TDataSet::makeCurrent(CachedRow row)
{
    if (const auto cached = d->cache.positionOfRowid(row.rowid)) {
        d->cur = *cached;
        d->curKnown = true;
    } else {
        d->pinned = row;
        d->curKnown = false;
    }
    d->eof = d->bof = false;
    notifyCurrentRowChanged();
    if (const quint64 stamp = d->schema.isEmpty() ? 0 : m_engine.readStamp(d->schema)) {
        d->sought = std::move(row);
        d->soughtStamp = stamp;
    }
}

// ---- editing ------------------------------------------------------------------------------

// A row lock taken for one act on the row, let go (once our writes end) when the scope ends
// unless the act keeps it: every way out of a failed read or write frees the row.
class TDataSet::RowLockGuard {
public:
    RowLockGuard(TDataSet &dataSet, qint64 rowid) : m_dataSet(dataSet), m_rowid(rowid)
    {
        if (!dataSet.d->writer->tryLock(rowid))
            dataSet.fail(QStringLiteral("Record locked by another user."));
    }
    ~RowLockGuard()
    {
        if (!m_kept)
            m_dataSet.releaseLock(m_rowid);
    }
    RowLockGuard(const RowLockGuard &) = delete;
    RowLockGuard &operator=(const RowLockGuard &) = delete;
    void keep() { m_kept = true; }

private:
    TDataSet &m_dataSet;
    qint64 m_rowid;
    bool m_kept = false;
};

void TDataSet::edit()
{
    checkActive();
    countIfDeferred();
    if (isPending())
        return;
    if (!canModify())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    checkOthers(true);
    settleCount(true); // a write moves the count on from the counted one
    if (d->count == 0) {
        insert();
        return;
    }
    const qint64 rowid = currentStoredRow()->rowid;
    std::optional<CachedRow> fresh;
    {
        RowLockGuard lock(*this, rowid);
        // Read again under the lock: what the row holds now, not what the cache saw; unless a
        // seek has just read it inside our write transaction, where no other copy can change it.
        if (d->sought && d->sought->rowid == rowid && d->soughtStamp == m_engine.readStamp(d->schema))
            fresh = std::move(d->sought);
        else
            fresh = d->source->fetchRowid(rowid);
        if (fresh)
            lock.keep(); // until the edit ends
    }
    d->sought.reset();
    if (!fresh) {
        reload();
        notifyDataSetChanged();
        notifyCurrentRowChanged();
        fail(QStringLiteral("Record has been deleted by another user."));
    }
    d->buffer = fresh->values;
    d->editBase = fresh->values;
    d->editLockLost = false;
    d->pinned = *fresh;
    if (d->curKnown)
        d->cache.replaceAt(d->cur, std::move(*fresh));
    else
        d->cache.replaceRowid(std::move(*fresh));
    d->modified = false;
    d->editRowid = rowid;
    d->state = DataSetState::Edit;
    notifyCurrentRowValues();
    notifyStateChanged();
}

void TDataSet::insert()
{
    startNewRow(NewRowPlace::BeforeCurrent);
}

void TDataSet::append()
{
    startNewRow(NewRowPlace::AtEnd);
}

void TDataSet::startNewRow(NewRowPlace place)
{
    checkActive();
    if (!canModify())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    finishPending();
    checkOthers(true);
    settleCount(true);
    if (place == NewRowPlace::BeforeCurrent && d->uncounted) {
        // Before the count the place is known only at the opening's place; -1 till the count.
        d->insertPos = d->curKnown ? 0 : -1;
    } else if (place == NewRowPlace::BeforeCurrent) {
        resolvePosition();
        d->insertPos = d->cur < 0 ? 0 : d->cur;
    } else {
        countIfDeferred();
        d->insertPos = d->count;
    }
    d->buffer.assign(d->fields.size(), QVariant());
    d->modified = false;
    d->state = DataSetState::Insert;
    d->eof = d->bof = false;
    if (d->insertPos < 0)
        notifyDataSetChanged();
    else
        notifyRowsInserted(d->insertPos, 1);
    notifyCurrentRowChanged();
    notifyStateChanged();
}

void TDataSet::post()
{
    checkActive();
    if (!isPending())
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    runUpdateData();
    if (beforePost)
        beforePost(*this);
    if (!d->writer)
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    const bool inserting = d->state == DataSetState::Insert;
    const qint64 rowid = writePendingRow(inserting);
    const PostedPlace place = placePostedRow(rowid, inserting);
    if (!inserting)
        releaseLock(rowid);
    d->state = DataSetState::Browse;
    d->buffer.clear();
    d->modified = false;
    d->insertPos = -1;
    d->eof = d->bof = false;
    if (place.readAgain)
        notifyDataSetChanged();
    else if (place.oldRow < 0)
        notifyRowsChanged(-1, -1);
    else
        notifyRowsChanged(std::min(place.oldRow, d->cur), std::max(place.oldRow, d->cur));
    notifyCurrentRowChanged();
    notifyStateChanged();
}

qint64 TDataSet::writePendingRow(bool inserting)
{
    qint64 rowid = d->editRowid;
    if (!inserting && (d->editLockLost || d->writer->lockLost(rowid))) {
        d->editLockLost = true;
        lockEditedRowAgain(rowid);
    }
    RowWriteScope tx(m_engine, *d->writer);
    m_engine.noteWrite(d->writer->firesTriggers() ? QString() : d->schema);
    if (inserting)
        rowid = d->writer->insertRow(d->buffer);
    else if (const RowWriter::Update update = d->writer->updateRow(rowid, d->editBase, d->buffer);
             update == RowWriter::Update::Deleted)
        fail(QStringLiteral("Record has been deleted by another user."));
    else if (update == RowWriter::Update::Posted)
        fail(QStringLiteral("Record has been changed by another user."));
    tx.commit();
    return rowid;
}

TDataSet::PostedPlace TDataSet::placePostedRow(qint64 rowid, bool inserting)
{
    std::optional<CachedRow> written = d->writer->rowAsWritten(rowid, d->buffer);
    CachedRow posted =
        written ? std::move(*written) : d->source->fetchRowid(rowid).value_or(CachedRow{rowid, {}, d->buffer});

    if (!inserting && !d->curKnown)
        if (const auto cached = d->cache.positionOfRowid(rowid)) {
            d->cur = *cached;
            d->curKnown = true;
        }
    const int oldRow = inserting ? d->insertPos : (d->curKnown ? d->cur : -1);
    if (!d->schema.isEmpty() && m_engine.changeCount(d->schema) != d->seenChanges) {
        // Another copy changed the table meanwhile: everything is read again.
        d->cache.clear();
        d->seenChanges = m_engine.changeCount(d->schema);
        d->count = d->source->count();
        d->uncounted = false;
        if (written) // another copy may have changed the file's make-up too: trust only a read
            posted = d->source->fetchRowid(rowid).value_or(posted);
        d->cur = std::clamp(d->source->positionOf(posted, d->count), 0, d->count - 1);
        d->curKnown = true;
        d->cache.get(d->cur, d->count, *d->source);
        return {oldRow, true};
    }
    if (d->uncounted) {
        // Nothing read to keep in step: the row is current, its place worked out with the count.
        d->pinned = std::move(posted);
        d->curKnown = false;
        return {-1, false};
    }
    if (!inserting && d->pinned && d->source->compare(*d->pinned, posted) == 0) {
        // Its place in the order is unchanged.
        if (d->curKnown)
            d->cache.replaceAt(d->cur, std::move(posted));
        else
            d->pinned = std::move(posted);
        return {oldRow, false};
    }
    if (!d->curKnown) {
        // Moved in the order from a place never worked out: the cached rows around it cannot
        // be shifted, so they are read again.
        d->cache.clear();
        d->cur = std::clamp(d->source->positionOf(posted, d->count), 0, d->count - 1);
        d->curKnown = true;
        d->cache.remember(d->cur, posted);
        return {oldRow, true};
    }
    // Only the rows around the posted one move; the cache follows without reading again.
    if (!inserting)
        d->cache.removeAt(d->cur);
    const int others = inserting ? d->count : d->count - 1;
    const auto cached = d->cache.positionOf(posted, others, *d->source);
    const int pos = cached ? *cached : d->source->positionOf(posted, others + 1);
    d->count = others + 1;
    d->cache.insertAt(pos, std::move(posted));
    d->cur = pos;
    return {oldRow, false};
}

void TDataSet::cancel()
{
    if (d->state == DataSetState::Insert) {
        const int row = d->insertPos;
        d->state = DataSetState::Browse;
        d->insertPos = -1;
        d->buffer.clear();
        d->modified = false;
        if (row < 0)
            notifyDataSetChanged();
        else
            notifyRowsRemoved(row, 1);
        notifyCurrentRowChanged();
        notifyStateChanged();
    } else if (d->state == DataSetState::Edit) {
        releaseLock(d->editRowid);
        d->state = DataSetState::Browse;
        d->buffer.clear();
        d->modified = false;
        notifyCurrentRowValues();
        notifyStateChanged();
    }
}

void TDataSet::deleteRecord()
{
    checkActive();
    countIfDeferred();
    if (!canModify())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    cancel();
    checkOthers(true);
    settleCount(true);
    resolvePosition();
    if (d->count == 0)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const qint64 rowid = currentStoredRow()->rowid;
    {
        const RowLockGuard lock(*this, rowid);
        RowWriteScope tx(m_engine, *d->writer);
        m_engine.noteWrite(d->writer->firesTriggers() ? QString() : d->schema);
        d->writer->deleteRow(rowid);
        tx.commit();
    }
    const int row = d->cur;
    d->cache.removeAt(d->cur);
    --d->count;
    d->cur = std::min(d->cur, d->count - 1);
    d->eof = d->bof = d->count == 0;
    notifyRowsRemoved(row, 1);
    notifyCurrentRowChanged();
}

void TDataSet::refresh()
{
    checkActive();
    countIfDeferred();
    finishPending();
    reload();
    notifyDataSetChanged();
    notifyCurrentRowChanged();
}

void TDataSet::finishPending()
{
    if (!isPending())
        return;
    runUpdateData();
    if (d->modified)
        post();
    else
        cancel();
}

void TDataSet::lockEditedRowAgain(qint64 rowid)
{
    RowLockGuard lock(*this, rowid);
    const std::optional<CachedRow> now = d->source->fetchRowid(rowid);
    if (!now)
        fail(QStringLiteral("Record has been deleted by another user."));
    if (now->values != d->editBase)
        fail(QStringLiteral("Record has been changed by another user."));
    lock.keep(); // until the edit ends
}

void TDataSet::releaseLock(qint64 rowid)
{
    if (!d->writer || !d->writer->locksRows())
        return;
    RowWriter *writer = d->writer;
    // Held until our change is committed, so no other copy reads the row before it.
    m_engine.whenWritesEnd(this, [writer, rowid] { writer->unlock(rowid); });
}

void TDataSet::runUpdateData()
{
    const auto sources = d->sources;
    for (TDataSource *s : sources)
        if (s->updateData)
            s->updateData();
}

// ---- rows for grids -----------------------------------------------------------------------

// What grids paint. While the engine is quiet (a statement of ours waits, or the connection
// is lost) these keep to what has been read: the engine takes no second statement meanwhile,
// and a lost connection is tried again by the clerk's next action, not by a repaint.
int TDataSet::displayRowCount() const
{
    if (active() && !m_engine.quiet())
        mayReload().settleCount(false);
    return displayRowsSoFar();
}

int TDataSet::displayRowsSoFar() const
{
    if (!active())
        return 0;
    if (!m_engine.quiet()) {
        countIfDeferred();
        mayReload().checkOthers(false);
    }
    return d->count + (d->state == DataSetState::Insert ? 1 : 0);
}

bool TDataSet::rowsCounted() const
{
    return !d->countApart;
}

bool TDataSet::hasDisplayRowAfter(int row) const
{
    return row + 1 < displayRowsSoFar() || row + 1 < displayRowCount();
}

int TDataSet::currentDisplayRow() const
{
    if (!active())
        return -1;
    if (!m_engine.quiet())
        countIfDeferred();
    if (d->state == DataSetState::Insert)
        return d->insertPos;
    if (m_engine.quiet())
        return d->curKnown ? d->cur : -1;
    mayReload().resolvePosition();
    return d->cur;
}

int TDataSet::storedOf(int displayRow) const
{
    if (d->state != DataSetState::Insert || displayRow < d->insertPos)
        return displayRow;
    return displayRow == d->insertPos ? -1 : displayRow - 1;
}

QVariant TDataSet::displayValue(int row, int fieldIndex) const
{
    if (!active() || fieldIndex < 0 || fieldIndex >= int(d->fields.size()))
        return {};
    const bool quiet = m_engine.quiet();
    if (!quiet) {
        countIfDeferred();
        mayReload().checkOthers(false);
    }
    if (isPending() && row == currentDisplayRow())
        return d->buffer[size_t(fieldIndex)];
    const CachedRow *r = quiet ? d->cache.find(storedOf(row)) : mayReload().rowAt(storedOf(row), false);
    return r ? r->values[size_t(fieldIndex)] : QVariant();
}

QString TDataSet::displayText(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= int(d->fields.size()))
        return {};
    return d->fields[size_t(fieldIndex)]->textOf(displayValue(row, fieldIndex));
}

RowMark TDataSet::rowMark(int row) const
{
    if (!active() || row != currentDisplayRow())
        return RowMark::None;
    switch (d->state) {
    case DataSetState::Edit:
        return RowMark::Editing;
    case DataSetState::Insert:
        return RowMark::Inserting;
    default:
        return RowMark::Current;
    }
}

// ---- binding objects and the pending buffer -----------------------------------------------

void TDataSet::attachDataSource(TDataSource *source)
{
    if (std::find(d->sources.begin(), d->sources.end(), source) == d->sources.end())
        d->sources.push_back(source);
}

void TDataSet::detachDataSource(TDataSource *source)
{
    std::erase(d->sources, source);
}

QVariant TDataSet::bufferValue(int fieldIndex) const
{
    return bufferCell(fieldIndex);
}

const QVariant &TDataSet::bufferCell(int fieldIndex) const
{
    static const QVariant none;
    if (fieldIndex < 0 || fieldIndex >= int(d->fields.size()))
        return none;
    if (isPending())
        return d->buffer[size_t(fieldIndex)];
    const CachedRow *r = currentStoredRow();
    return r ? r->values[size_t(fieldIndex)] : none;
}

void TDataSet::setBufferValue(int fieldIndex, const QVariant &value)
{
    if (!isPending())
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (fieldIndex < 0 || fieldIndex >= int(d->fields.size()))
        return;
    d->buffer[size_t(fieldIndex)] = value;
    d->modified = true;
    notifyCurrentRowValues();
}

namespace {

// Each binding object that is listened to, in turn; one may detach while it is told. The copy
// is on the stack, and made only when one is listened to: a Save tells of every field it sets.
template <typename... Params, typename... Args>
void tell(const std::vector<TDataSource *> &sources, void (TDataSource::*signal)(Params...), Args... args)
{
    if (std::none_of(sources.begin(), sources.end(), [](const TDataSource *s) { return s->listened(); }))
        return;
    const QVarLengthArray<TDataSource *, 8> copy(sources.begin(), sources.end());
    for (TDataSource *s : copy)
        if (s->listened())
            (s->*signal)(args...);
}

} // namespace

void TDataSet::notifyDataSetChanged()
{
    tell(d->sources, &TDataSource::dataSetChanged);
}

void TDataSet::notifyRowsInserted(int first, int count)
{
    tell(d->sources, &TDataSource::rowsInserted, first, count);
}

void TDataSet::notifyRowsRemoved(int first, int count)
{
    tell(d->sources, &TDataSource::rowsRemoved, first, count);
}

void TDataSet::notifyRowsChanged(int first, int last)
{
    tell(d->sources, &TDataSource::rowsChanged, first, last);
}

void TDataSet::notifyRowsCounted(bool notifyNow)
{
    if (notifyNow) {
        tell(d->sources, &TDataSource::rowsCounted);
        return;
    }
    for (TDataSource *s : d->sources)
        QMetaObject::invokeMethod(
            s, [s] { emit s->rowsCounted(); }, Qt::QueuedConnection);
}

void TDataSet::resolvePosition()
{
    if (d->curKnown)
        return;
    settleCount(false);
    d->curKnown = true;
    d->cur = d->count > 0 ? std::clamp(d->source->positionOf(*d->pinned, d->count), 0, d->count - 1) : -1;
    if (d->cur >= 0)
        d->cache.remember(d->cur, *d->pinned);
}

void TDataSet::notifyCurrentRowValues()
{
    const int row = d->state == DataSetState::Insert ? d->insertPos : (d->curKnown ? d->cur : -1);
    notifyRowsChanged(row, row);
}

void TDataSet::notifyCurrentRowChanged()
{
    d->sought.reset();
    if (d->curKnown) {
        d->pinned.reset();
        if (d->cur >= 0)
            if (const CachedRow *r = rowAt(d->cur, false))
                d->pinned = *r;
    }
    tell(d->sources, &TDataSource::currentRowChanged);
}

void TDataSet::notifyStateChanged()
{
    tell(d->sources, &TDataSource::stateChanged);
}
