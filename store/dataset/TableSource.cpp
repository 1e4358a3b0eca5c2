// Keyset reads and rowid writes of one table file.
#include "TableSource.h"

#include "SqlStatement.h"

#include <QDate>
#include <QScopeGuard>
#include <algorithm>
#include <limits>

namespace {

// BINARY order of texts is the order of their UTF-8 bytes. Up to the first UTF-16 unit that
// differs the bytes are the same, and where neither of those two units is part of a surrogate
// pair, the units are in the order of their bytes: told without converting either text (a Save
// compares a stock row's key twice); else by the bytes themselves.
int utf8Order(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    // Surrogate units (D800 to DFFF) lie below the units E000 to FFFF, yet the characters they
    // encode come after those in UTF-8. U+FF21 against U+1F600 shows it: the units FF21 and D83D
    // would put the first one later, while its bytes start with EF and the other's with F0, so it
    // comes earlier.
    if (i < n && (a[i].isSurrogate() || b[i].isSurrogate())) {
        const int c = a.toUtf8().compare(b.toUtf8());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // One text is the beginning of the other, and the shorter sorts first, as its bytes do: "K00"
    // before "K002".
    if (i == n)
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    return a[i] < b[i] ? -1 : 1;
}

} // namespace

// Builds the SQL texts that stay the same for the life of the object, and splits the table's order
// into segments. The statements themselves are prepared on first use, by kept() or prepared().
TableSource::TableSource(EngineConnection *db, QString table, QStringList columns, std::vector<FieldKind> kinds,
                         QString keyColumn, bool hasTriggers, std::unique_ptr<EngineRowCensus> census,
                         const QString &updatable)
    : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)), m_kinds(std::move(kinds)),
      m_key(keyColumn.isEmpty() ? QString() : TableColumns::quoted(keyColumn)), m_hasTriggers(hasTriggers),
      m_census(std::move(census))
{
    // This column layout is fixed: rowid at 0, the key (or NULL) at 1, the fields from 2 on.
    // readRows() reads by these positions, so a change here has to be made there too.
    QStringList list{QStringLiteral("rowid"), m_key.isEmpty() ? QStringLiteral("NULL") : m_key};
    for (const QString &c : m_columns)
        list << TableColumns::quoted(c);
    m_selectList = list.join(QStringLiteral(", "));
    QStringList names, marks, sets;
    // Placeholders are numbered from 1 in the order of m_columns. With two columns the update sets
    // ?1 and ?2 and takes the rowid as ?3, which is why updateRow() binds the rowid one past the
    // values.
    for (int i = 0; i < m_columns.size(); ++i) {
        names << TableColumns::quoted(m_columns[i]);
        marks << QStringLiteral("?%1").arg(i + 1);
        sets << QStringLiteral("%1 = ?%2").arg(names.back()).arg(i + 1);
    }
    m_byRowidSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(m_selectList, m_table);
    m_fromRowidSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2").arg(m_selectList, m_table);
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, names.join(u','), marks.join(u','));
    m_updateSql =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(m_table, sets.join(u',')).arg(m_columns.size() + 1);
    m_updatable = updatable;
    // A row that fails this condition is not touched by the update, and updateRow() then returns
    // false just as for a missing row. The text is joined with AND as it stands, so a condition
    // containing OR needs its own parentheses.
    if (!updatable.isEmpty())
        m_updateSql += QStringLiteral(" AND ") + updatable;
    m_deleteSql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_table);
    // Stays -1 also when there is a key that is not among the fields; readRows() then takes the
    // key from column 1.
    m_keyIndex = m_key.isEmpty() ? -1 : int(m_columns.indexOf(keyColumn));
    // Segments stand in the table's reading order, and segmentOf() returns their indexes, so both
    // must change together. TRUE gives the keyless table a condition to which others can be joined
    // with AND.
    if (m_key.isEmpty()) {
        m_segments.push_back({QStringLiteral("TRUE"), QStringLiteral("rowid"), true});
    } else {
        // SQLite sorts NULL first; a unique index allows several NULLs, kept in rowid order.
        m_segments.push_back({m_key + QStringLiteral(" IS NULL"), QStringLiteral("rowid"), true});
        m_segments.push_back({m_key + QStringLiteral(" IS NOT NULL"), m_key, false});
        m_byKeySql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 LIMIT 1").arg(m_selectList, m_table, m_key);
    }
}

TableSource::~TableSource() = default;

SqlStatement &TableSource::kept(std::unique_ptr<SqlStatement> &statement, const QString &sql)
{
    if (!statement)
        statement = std::make_unique<SqlStatement>(m_db, sql);
    return *statement;
}

// Cache for statements whose text varies, for instance by the LIMIT written into it. The reference
// is good until a later call misses and clears the cache, so a caller finishes with one statement
// before asking for the next.
SqlStatement &TableSource::prepared(const QString &sql)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        if (m_prepared.size() > 32)
            m_prepared.clear();
        it = m_prepared.emplace(sql, std::make_unique<SqlStatement>(m_db, sql)).first;
    }
    return *it->second;
}

// `where` and `orderBy` go into the SQL as text, while the values they refer to as ?1, ?2 and so
// on come from `params` in that order.
std::vector<CachedRow> TableSource::select(const QString &where, const QString &orderBy, int limit,
                                           const std::vector<QVariant> &params, int offset)
{
    std::vector<CachedRow> rows;
    // SQLite takes a negative LIMIT as no limit at all, so such a request must end here.
    if (limit <= 0)
        return rows;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(m_selectList, m_table, where);
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    sql += QStringLiteral(" LIMIT %1").arg(limit);
    if (offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(offset);
    return readRows(prepared(sql), params);
}

std::vector<CachedRow> TableSource::readRows(SqlStatement &st, const std::vector<QVariant> &params)
{
    std::vector<CachedRow> rows;
    st.bindAll(params);
    {
        // Resets the statement on every way out of the block: a kept statement left in mid-read
        // would hold its read open and refuse new bindings the next time.
        const auto resetAfter = qScopeGuard([&] { st.reset(); });
        while (st.step()) {
            CachedRow row;
            row.rowid = st.columnInt(0);
            row.values.reserve(m_kinds.size());
            for (size_t i = 0; i < m_kinds.size(); ++i) {
                // The key is copied from the stored value before the next step moves that value
                // into the field conversion. Row keys thus stay in their stored form, the one that
                // anchors are bound with.
                QVariant stored = st.column(int(i) + 2);
                // The key column is among the fields as a rule: its text is made once.
                if (int(i) == m_keyIndex)
                    row.key = stored;
                row.values.push_back(fieldValueOf(m_kinds[i], std::move(stored)));
            }
            if (m_keyIndex < 0)
                row.key = st.column(1);
            rows.push_back(std::move(row));
        }
    }
    m_rowsFetched += qint64(rows.size());
    return rows;
}

// Runs a count whose parameters the caller has already bound; no row at all counts as 0.
int TableSource::countRead(SqlStatement &st)
{
    const auto resetAfter = qScopeGuard([&] { st.reset(); });
    return st.step() ? int(st.columnInt(0)) : 0;
}

int TableSource::segmentOf(const CachedRow &row) const
{
    if (m_key.isEmpty())
        return 0;
    // An empty text is a key like any other and belongs to segment 1; a missing or null key
    // belongs to segment 0.
    return (row.key.isValid() && !row.key.isNull()) ? 1 : 0;
}

// The value to compare with the segment's `order` expression, so it has to be of the same sort:
// rowid against rowid, key against key.
QVariant TableSource::anchorOf(const CachedRow &row, const Segment &s) const
{
    return s.byRowid ? QVariant(row.rowid) : row.key;
}

// Reads up to `n` rows next to `from`, which is itself left out, or from the table's start or end
// when `from` is null. The rows come back in ascending order for both directions. The strict
// comparison relies on unique keys within a segment: rows sharing the anchor's key would be
// skipped.
std::vector<CachedRow> TableSource::step(const CachedRow *from, int n, Direction direction)
{
    const bool forward = direction == Direction::Forward;
    const int last = int(m_segments.size()) - 1;
    std::vector<CachedRow> rows;
    // Goes on into the neighbouring segment until `n` rows are found. Five rows wanted after a
    // NULL-key row with two more behind it: two come from segment 0, then three from the start of
    // segment 1.
    for (int s = from ? segmentOf(*from) : (forward ? 0 : last); s >= 0 && s <= last && int(rows.size()) < n;
         s += forward ? 1 : -1) {
        const Segment &seg = m_segments[size_t(s)];
        QString where = seg.where;
        std::vector<QVariant> params;
        // The anchor bounds just its own segment; a segment entered afterwards is read from its
        // edge.
        if (from && s == segmentOf(*from)) {
            where += QStringLiteral(" AND %1 %2 ?1").arg(seg.order, forward ? u">" : u"<");
            params.push_back(anchorOf(*from, seg));
        }
        const QString order = forward ? seg.order : seg.order + QStringLiteral(" DESC");
        auto part = select(where, order, n - int(rows.size()), params);
        std::move(part.begin(), part.end(), std::back_inserter(rows));
    }
    // Backward reading yields the nearest row first. Two rows before K005 are read as K004, K003
    // and handed out as K003, K004.
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

QString TableSource::fullOrder(bool descending) const
{
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    if (m_key.isEmpty())
        return QStringLiteral("rowid") + dir;
    return m_key + dir + QStringLiteral(", rowid") + dir;
}

// Takes over a fresh count and everything derived from it: the first and last rowid, whether the
// rowids have gaps, and the need to build new samples.
int TableSource::countOf(const EngineRowCensus::Extent &e)
{
    m_samplesValid = false; // counted again: the table may have changed under us
    m_samples.clear();
    // Rowids 5 to 14 with a count of 10 have no gaps, since 14 - 5 = 10 - 1. The position of a row
    // is then its rowid less 5, with no query needed.
    m_firstRowid = e.firstRowid;
    m_lastRowid = e.lastRowid;
    // In unsigned arithmetic: rowids may span the whole 64-bit range, and their distance then
    // overflows a signed number.
    m_dense = m_key.isEmpty() && e.count > 0 && quint64(m_lastRowid) - quint64(m_firstRowid) == quint64(e.count) - 1;
    // Counts gone wrong (triggers bypassed) must not make a negative count.
    return int(std::clamp<qint64>(e.count, 0, std::numeric_limits<int>::max()));
}

int TableSource::count()
{
    if (m_census)
        return countOf(m_census->extent());
    SqlStatement &st = kept(m_count, EngineRowCensus::Extent::query(m_table));
    EngineRowCensus::Extent extent;
    {
        const auto resetAfter = qScopeGuard([&] { st.reset(); });
        if (st.step())
            extent = {st.columnInt(0), st.columnInt(1), st.columnInt(2)};
    }
    return countOf(extent);
}

// Walks the whole table once, reading just rowid and key, and notes some rows with the number of
// rows before them. The result serves until a count or a change that cannot be followed discards
// it.
const std::vector<TableSource::Sample> &TableSource::samples()
{
    if (m_samplesValid)
        return m_samples;
    m_samples.clear();
    // Runs on across segments, while `i` starts anew in each. After three NULL-key rows, the first
    // sample of the keyed segment has `before` = 3.
    int before = 0;
    for (const Segment &seg : m_segments) {
        SqlStatement &st =
            prepared(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 ORDER BY %4")
                         .arg(m_key.isEmpty() ? QStringLiteral("NULL") : m_key, m_table, seg.where, seg.order));
        {
            const auto resetAfter = qScopeGuard([&] { st.reset(); });
            // The first row of each segment is among them, so a position's nearest sample lies in
            // its own segment.
            for (int i = 0; st.step(); ++i, ++before)
                if (i % sampleEvery == 0)
                    m_samples.push_back({CachedRow{st.columnInt(0), st.column(1), {}}, before});
        }
    }
    // Set last, so that a walk cut short leaves the samples marked invalid and the next call
    // starts over.
    m_samplesValid = true;
    return m_samples;
}

const TableSource::Sample *TableSource::sampleAtOrBefore(const CachedRow &row)
{
    const auto &all = samples();
    const Sample *found = nullptr;
    size_t lo = 0, hi = all.size();
    while (lo < hi) { // the last sample whose anchor is not after `row`
        const size_t mid = (lo + hi) / 2;
        // Keys whose order cannot be told here make the search useless; positionOf() then falls
        // back to counting from the start.
        const auto c = compare(all[mid].anchor, row);
        if (!c)
            return nullptr;
        if (*c <= 0) {
            found = &all[mid];
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // A sample from an earlier segment does not serve, because the caller counts between sample
    // and row within one segment's order.
    return found && segmentOf(found->anchor) == segmentOf(row) ? found : nullptr;
}

// Keeps the samples right after one row was added (+1) or removed (-1), sparing a new walk.
// Samples after the row move; one equal to it stays. A sample whose own row was deleted remains
// usable, since its anchor is a value to compare with and need not exist.
void TableSource::shiftSamples(const CachedRow &row, int delta)
{
    if (!m_samplesValid)
        return;
    // A row added to a segment that had none: that segment's first row is no sample.
    const bool segmentSampled = std::any_of(m_samples.begin(), m_samples.end(),
                                            [&](const Sample &s) { return segmentOf(s.anchor) == segmentOf(row); });
    if (delta > 0 && !segmentSampled) {
        m_samplesValid = false;
        m_samples.clear();
        return;
    }
    for (Sample &sample : m_samples) {
        const auto c = compare(row, sample.anchor);
        if (!c) {
            m_samplesValid = false;
            m_samples.clear();
            return;
        }
        if (*c < 0)
            sample.before += delta;
    }
}

// Reads the rows at positions `start` to `start + n - 1`, trying the cheap ways first. `before`
// has to be the row directly ahead of that range and `after` the row directly behind it, as their
// positions are not verified here.
std::vector<CachedRow> TableSource::fetch(int start, int n, int total, const CachedRow *before, const CachedRow *after)
{
    // Cut to what the table has: start 95, n 10 and total 100 leave 5 rows. The backward read from
    // the end further down depends on this cut to begin exactly at `start`.
    n = std::min(n, total - start);
    if (n <= 0)
        return {};
    if (before)
        return step(before, n, Direction::Forward);
    if (after)
        return step(after, n, Direction::Backward);
    if (start == 0)
        return step(nullptr, n, Direction::Forward);
    if (start + n >= total)
        return step(nullptr, n, Direction::Backward);
    // With a first rowid of 5, position 20 is rowid 25.
    if (m_dense)
        return rowsFromRowid(m_firstRowid + start, n);
    if (m_census && m_key.isEmpty())
        if (const auto first = m_census->rowidAt(start))
            return rowsFromRowid(*first, n);
    // Skip from the nearest sample at or before `start`, inside its segment, then on into the
    // segments after it.
    const auto &all = samples();
    // Finds the last sample with `before` <= start. With samples at 0 and 500, position 730 is
    // read from the second one with an offset of 230.
    const auto next =
        std::upper_bound(all.begin(), all.end(), start, [](int pos, const Sample &s) { return pos < s.before; });
    if (next == all.begin())
        return {};
    const Sample &from = *std::prev(next);
    const Segment &seg = m_segments[size_t(segmentOf(from.anchor))];
    // The comparison includes the anchor, so offset 0 is the sample's own row.
    auto rows = select(QStringLiteral("%1 AND %2 >= ?1").arg(seg.where, seg.order), seg.order, n,
                       {anchorOf(from.anchor, seg)}, start - from.before);
    if (!rows.empty() && int(rows.size()) < n) {
        auto more = step(&rows.back(), n - int(rows.size()), Direction::Forward);
        std::move(more.begin(), more.end(), std::back_inserter(rows));
    }
    return rows;
}

// The first rowid need not exist: reading starts at the next one present and passes over gaps.
std::vector<CachedRow> TableSource::rowsFromRowid(qint64 first, int n)
{
    return readRows(kept(m_fromRowid, m_fromRowidSql), {QVariant(first), QVariant(n)});
}

std::optional<CachedRow> TableSource::fetchRowid(qint64 rowid)
{
    auto rows = readRows(kept(m_byRowid, m_byRowidSql), {QVariant(rowid)});
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// The number of rows ahead of `row`, which may itself be gone from the table; the answer is then
// the place it would take. The shortcuts come first, counting by query last.
int TableSource::positionOf(const CachedRow &row, int total)
{
    if (m_dense && row.rowid >= m_firstRowid && row.rowid <= m_lastRowid)
        return int(row.rowid - m_firstRowid);
    if (m_census && m_key.isEmpty())
        return int(std::clamp<qint64>(m_census->rowsBefore(row.rowid), 0, total));
    // Nothing follows the row. Out of 100 rows it is at 99 if still stored, or at 100, past the
    // end, if not.
    if (step(&row, 1, Direction::Forward).empty()) {
        const bool present = fetchRowid(row.rowid).has_value();
        return std::max(0, total - (present ? 1 : 0));
    }
    if (step(&row, 1, Direction::Backward).empty())
        return 0;
    // Counts just the stretch from the sample up to the row: a sample with 500 rows before it and
    // 12 rows counted give position 512.
    if (const Sample *sample = sampleAtOrBefore(row)) {
        const Segment &seg = m_segments[size_t(segmentOf(row))];
        SqlStatement &st = prepared(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 AND %3 >= ?1 AND %3 < ?2")
                                        .arg(m_table, seg.where, seg.order));
        st.bind(1, anchorOf(sample->anchor, seg));
        st.bind(2, anchorOf(row, seg));
        return sample->before + countRead(st);
    }
    // Without a usable sample, the earlier segments are counted whole and the row's own segment up
    // to the row.
    int before = 0;
    const int own = segmentOf(row);
    for (int s = 0; s <= own; ++s) {
        const Segment &seg = m_segments[size_t(s)];
        QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(m_table, seg.where);
        if (s == own)
            sql += QStringLiteral(" AND %1 < ?1").arg(seg.order);
        SqlStatement &st = prepared(sql);
        if (s == own)
            st.bind(1, anchorOf(row, seg));
        before += countRead(st);
    }
    return before;
}

// Has to agree with the order the SQL reads in: segment first, then rowid or the bytes of the key.
// No value means that the order of two keys other than texts is not decided here, and the samples
// are then dropped or left unused.
std::optional<int> TableSource::compare(const CachedRow &a, const CachedRow &b) const
{
    const int sa = segmentOf(a), sb = segmentOf(b);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (m_segments[size_t(sa)].byRowid)
        return a.rowid < b.rowid ? -1 : (a.rowid > b.rowid ? 1 : 0);
    if (a.key.typeId() == QMetaType::QString && b.key.typeId() == QMetaType::QString)
        return utf8Order(*static_cast<const QString *>(a.key.constData()),
                         *static_cast<const QString *>(b.key.constData()));
    return std::nullopt;
}

std::optional<CachedRow> TableSource::findEqual(const QVariant &key)
{
    std::vector<CachedRow> rows;
    // In SQL nothing equals NULL, so a blank key needs its own query. It matches NULL and empty
    // text alike, NULL first by fullOrder().
    if (!key.isValid() || key.isNull() || key.toString().isEmpty())
        rows = select(QStringLiteral("%1 IS NULL OR %1 = ''").arg(m_key), fullOrder(false), 1, {});
    else
        rows = readRows(kept(m_byKey, m_byKeySql), {key});
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// Needs a key column, as findEqual() does. A blank key gives the table's first row, NULL keys
// included; another key passes over the NULLs, since a comparison with NULL is not true. Seeking
// K002 where K001 and K003 exist gives K003.
std::optional<CachedRow> TableSource::findFirstAtLeast(const QVariant &key)
{
    std::vector<CachedRow> rows;
    if (!key.isValid() || key.isNull() || key.toString().isEmpty())
        rows = step(nullptr, 1, Direction::Forward);
    else
        rows = select(QStringLiteral("%1 >= ?1").arg(m_key), m_key, 1, {key});
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// Expects one value for each of m_columns, in that order.
qint64 TableSource::insertRow(const std::vector<QVariant> &values)
{
    SqlStatement &st = kept(m_insert, m_insertSql);
    st.bindAll(values);
    st.run();
    const qint64 rowid = m_db->lastInsertRowid();
    // After last rowid 14, a new 15 keeps position arithmetic valid; a 20 would leave a gap and
    // ends it until the next count.
    if (rowid > m_lastRowid && quint64(rowid) - quint64(m_lastRowid) == 1)
        m_lastRowid = rowid; // still without gaps (and no overflow past the largest rowid)
    else
        m_dense = false;
    // Read back so that the samples are compared with the key as stored. Without samples this read
    // is spared.
    if (m_samplesValid)
        if (const auto row = fetchRowid(rowid))
            shiftSamples(*row, +1);
    return rowid;
}

namespace {

// The same stored value: of one type and equal (a number and its text are not the same cell).
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two nulls are the same cell whatever their types; a null and a value never are.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

// Bit i of `columns` stands for m_columns[i], and each combination gets its own kept statement.
// Bits 1 and 3 set make ?1 and ?2 the values and ?3 the rowid. At least one bit must be set, or
// the SET list would be empty.
SqlStatement &TableSource::partialUpdate(quint64 columns)
{
    std::unique_ptr<SqlStatement> &st = m_partialUpdates[columns];
    if (!st) {
        QStringList sets;
        for (int i = 0; i < m_columns.size(); ++i)
            if (columns & (quint64(1) << i))
                sets << QStringLiteral("%1 = ?%2").arg(TableColumns::quoted(m_columns[i])).arg(sets.size() + 1);
        QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(m_table, sets.join(u',')).arg(sets.size() + 1);
        if (!m_updatable.isEmpty())
            sql += QStringLiteral(" AND ") + m_updatable;
        st = std::make_unique<SqlStatement>(m_db, sql);
    }
    return *st;
}

bool TableSource::updateRow(qint64 rowid, const std::vector<QVariant> &before, const std::vector<QVariant> &values)
{
    quint64 columns = 0;
    std::vector<QVariant> written;
    // The mask has 64 bits, so a wider row, or a `before` of another length, leaves it at 0 and
    // takes the full update below.
    if (before.size() == values.size() && values.size() <= 64)
        for (size_t i = 0; i < values.size(); ++i)
            if (!sameValue(before[i], values[i])) {
                columns |= quint64(1) << i;
                written.push_back(values[i]);
            }
    // Only a written key moves the row in the key's order.
    const bool keyWritten = !columns || m_keyIndex < 0 || (columns & (quint64(1) << m_keyIndex));
    // Must be read ahead of the update, as the old key is gone afterwards. A table without a key
    // is in rowid order, which this update does not alter.
    const auto old = m_samplesValid && !m_key.isEmpty() && keyWritten ? fetchRowid(rowid) : std::nullopt;
    // With nothing changed (or no row to compare with) every column is written, so the
    // statement still tells a row gone or not updatable.
    SqlStatement &st = columns ? partialUpdate(columns) : kept(m_update, m_updateSql);
    if (!columns)
        written = values;
    st.bindAll(written);
    st.bind(int(written.size()) + 1, QVariant(rowid));
    st.run();
    const bool changed = m_db->changes() > 0;
    // A key changed from K010 to K050 lowers a sample at K030 by one, while one at K060 gets -1
    // and +1 and stays. An order that cannot be told also differs from 0 here, and shiftSamples()
    // then deals with it.
    if (old && changed)
        if (const auto now = fetchRowid(rowid); now && compare(*old, *now) != 0) {
            shiftSamples(*old, -1);
            shiftSamples(*now, +1);
        }
    return changed;
}

bool TableSource::deleteRow(qint64 rowid)
{
    // Fetched before the delete, because its place among the samples cannot be told once the row
    // is gone.
    const auto old = m_samplesValid ? fetchRowid(rowid) : std::nullopt;
    SqlStatement &st = kept(m_delete, m_deleteSql);
    st.bind(1, QVariant(rowid));
    st.run();
    m_dense = false; // until the rows are counted again
    const bool removed = m_db->changes() > 0;
    if (old && removed)
        shiftSamples(*old, -1);
    return removed;
}

// Builds the row as a read would return it, sparing that read after a write. No value means that
// this cannot be known from the values alone and the row has to be fetched.
std::optional<CachedRow> TableSource::rowAsWritten(qint64 rowid, const std::vector<QVariant> &values) const
{
    // The file keeps a written value as it was bound when the column's type matches its field
    // (checked as the fields were bound) and the value has its field's own type; a trigger
    // could change the row behind our back, and a key not among the fields is not known.
    if (m_hasTriggers || (!m_key.isEmpty() && (m_keyIndex < 0 || m_kinds[size_t(m_keyIndex)] != FieldKind::String)))
        return std::nullopt;
    // One value in doubt refuses the whole row. `values` may not be longer than m_kinds, which is
    // indexed alongside it.
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        if (!v.isValid())
            continue;
        switch (m_kinds[i]) {
        case FieldKind::String:
            if (v.typeId() != QMetaType::QString)
                return std::nullopt;
            break;
        case FieldKind::Float:
            if (v.typeId() != QMetaType::Double || qIsNaN(v.toDouble())) // NaN is kept as NULL
                return std::nullopt;
            break;
        case FieldKind::Date: {
            const QDate date = v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
            if (!date.isValid() || date.year() < 1 || date.year() > 9999) // outside what ISO text holds
                return std::nullopt;
            break;
        }
        }
    }
    CachedRow row{rowid, m_keyIndex >= 0 ? values[size_t(m_keyIndex)] : QVariant(), values};
    if (row.key.isValid() && row.key.isNull())
        row.key = QVariant(); // bound as NULL, read back as no value
    return row;
}
