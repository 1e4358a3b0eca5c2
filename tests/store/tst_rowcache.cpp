// The row cache alone, over a row source that is a plain vector: every row it hands out is the
// row at that position of the vector, whatever inserts, removals, replacements and evictions
// came before, and its memory stays bounded however far the reads jump.
#include "RowCache.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

CachedRow rowOf(qint64 rowid, const QString &label)
{
    return CachedRow{rowid, {}, {QVariant(label)}};
}

// Rows in rowid order. A fetch steps from the neighbour it is given, as the real sources do,
// so a cache that hands over a wrong neighbour gets wrong rows back.
class VectorSource : public RowSource {
public:
    std::vector<CachedRow> rows;
    int fetches = 0;

    int count() override { return int(rows.size()); }
    std::vector<CachedRow> fetch(int start, int n, int total, const CachedRow *before, const CachedRow *after) override
    {
        Q_UNUSED(total);
        ++fetches;
        int from = start;
        if (before)
            from = positionOf(*before, count()) + 1;
        else if (after)
            from = positionOf(*after, count()) - n;
        std::vector<CachedRow> out;
        for (int i = std::max(from, 0); i < std::min(from + n, count()); ++i)
            out.push_back(rows[size_t(i)]);
        m_rowsFetched += qint64(out.size());
        return out;
    }
    std::optional<CachedRow> fetchRowid(qint64 rowid) override
    {
        for (const CachedRow &r : rows)
            if (r.rowid == rowid)
                return r;
        return std::nullopt;
    }
    int positionOf(const CachedRow &row, int) override
    {
        return int(std::lower_bound(rows.begin(), rows.end(), row.rowid,
                                    [](const CachedRow &r, qint64 id) { return r.rowid < id; })
                   - rows.begin());
    }
    std::optional<int> compare(const CachedRow &a, const CachedRow &b) const override
    {
        return a.rowid < b.rowid ? -1 : a.rowid > b.rowid ? 1 : 0;
    }
};

VectorSource sourceOf(int n)
{
    VectorSource s;
    for (int i = 0; i < n; ++i)
        s.rows.push_back(rowOf(qint64(i) * 1024, QString::number(i)));
    return s;
}

// A row that sorts between the rows at pos - 1 and pos; nullopt when no rowid is left there.
std::optional<CachedRow> rowBefore(const VectorSource &s, int pos, const QString &label)
{
    const qint64 low = pos > 0 ? s.rows[size_t(pos - 1)].rowid : s.rows.front().rowid - 1024;
    const qint64 high = pos < int(s.rows.size()) ? s.rows[size_t(pos)].rowid : low + 1024;
    if (high - low < 2)
        return std::nullopt;
    return rowOf(low + (high - low) / 2, label);
}

QString labelAt(RowCache &cache, VectorSource &s, int pos)
{
    const CachedRow *r = cache.get(pos, s.count(), s);
    return r ? QString::number(r->rowid) + u':' + r->values.at(0).toString() : QStringLiteral("none");
}

QString expectedAt(const VectorSource &s, int pos)
{
    const CachedRow &r = s.rows.at(size_t(pos));
    return QString::number(r.rowid) + u':' + r.values.at(0).toString();
}

} // namespace

class TestRowCache : public QObject {
    Q_OBJECT
private slots:
    void editsKeepPositions_data();
    void editsKeepPositions();
    void matchesAPlainVector();
    void farReadsEvictTheOldest();
    void largeRowsStayWithinBytes();
    void appendedRowsStayBounded();
};

// Each case reads some rows into the cache, makes one change at `at` (to the source and the
// cache alike), then every row must read as the source holds it.
void TestRowCache::editsKeepPositions_data()
{
    QTest::addColumn<QList<int>>("reads");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("at");

    // A read at 0 caches [0, j); a read at j then steps on from it: the adjacent block [j, j + b).
    // A read far away caches a few rows centred on it.
    const int b = RowCache::blockSize;
    const int j = RowCache::jumpBlockSize;
    const int f = RowCache::farReadSize;
    QTest::newRow("insert at the start of the only block") << QList<int>{0} << "insert" << 0;
    QTest::newRow("insert at a block's end, where an adjacent block starts") << QList<int>{0, j} << "insert" << j;
    QTest::newRow("insert where a block starts after a gap") << QList<int>{0, 3 * b} << "insert" << 3 * b - f / 2;
    QTest::newRow("insert in a gap between blocks") << QList<int>{0, 3 * b} << "insert" << 2 * b;
    QTest::newRow("insert after the last row") << QList<int>{999} << "insert" << 1000;
    QTest::newRow("remove a block's first row") << QList<int>{0, j} << "remove" << j;
    QTest::newRow("remove a block's last row") << QList<int>{0, j} << "remove" << j - 1;
    QTest::newRow("remove the only row of a block") << QList<int>{0} << "remember-remove" << 600;
    QTest::newRow("remove in a gap") << QList<int>{0, 3 * b} << "remove" << 2 * b;
    QTest::newRow("replace a cached row") << QList<int>{0} << "replace" << 5;
    QTest::newRow("replace a row not cached") << QList<int>{0} << "replace" << 700;
}

void TestRowCache::editsKeepPositions()
{
    QFETCH(QList<int>, reads);
    QFETCH(QString, change);
    QFETCH(int, at);

    VectorSource s = sourceOf(1000);
    RowCache cache;
    for (int pos : reads)
        QCOMPARE(labelAt(cache, s, pos), expectedAt(s, pos));

    if (change == QLatin1String("insert")) {
        const CachedRow row = *rowBefore(s, at, QStringLiteral("new"));
        s.rows.insert(s.rows.begin() + at, row);
        cache.insertAt(at, row);
    } else if (change == QLatin1String("remove")) {
        s.rows.erase(s.rows.begin() + at);
        cache.removeAt(at);
    } else if (change == QLatin1String("remember-remove")) {
        cache.remember(at, s.rows[size_t(at)]);
        s.rows.erase(s.rows.begin() + at);
        cache.removeAt(at);
    } else {
        s.rows[size_t(at)].values[0] = QStringLiteral("changed");
        cache.replaceAt(at, s.rows[size_t(at)]);
    }

    for (int pos = 0; pos < s.count(); ++pos)
        QCOMPARE(labelAt(cache, s, pos), expectedAt(s, pos));
}

// Random reads, jumps, inserts, removals, replacements and remembered seeks against the same
// changes to a vector; the cache must agree with the vector at every read.
void TestRowCache::matchesAPlainVector()
{
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator rng(seed);
        VectorSource s = sourceOf(3000);
        RowCache cache;
        for (int step = 0; step < 2000; ++step) {
            const int n = s.count();
            const int pos = int(rng.bounded(n));
            switch (rng.bounded(8)) {
            case 0:
                if (const auto row = rowBefore(s, pos, QStringLiteral("i%1").arg(step))) {
                    s.rows.insert(s.rows.begin() + pos, *row);
                    cache.insertAt(pos, *row);
                }
                break;
            case 1:
                if (n > 1) {
                    s.rows.erase(s.rows.begin() + pos);
                    cache.removeAt(pos);
                }
                break;
            case 2:
                s.rows[size_t(pos)].values[0] = QStringLiteral("r%1").arg(step);
                cache.replaceAt(pos, s.rows[size_t(pos)]);
                break;
            case 3:
                cache.remember(pos, s.rows[size_t(pos)]);
                break;
            default: {
                // Reads come in screens, mostly near the last one, sometimes far away.
                const int from = std::min(pos, n - 1);
                for (int p = from; p < std::min(from + 20, n); ++p)
                    QVERIFY2(labelAt(cache, s, p) == expectedAt(s, p),
                             qPrintable(QStringLiteral("seed %1 step %2 row %3").arg(seed).arg(step).arg(p)));
            }
            }
            QVERIFY(cache.blockCount() <= RowCache::maxBlocks);
        }
        const int p = s.count() - 1;
        QCOMPARE(labelAt(cache, s, p), expectedAt(s, p));
    }
}

// Reading rows far apart fills the cache up to its bound and then drops the blocks used least
// recently: the first block read is read again from the source, the latest one is not.
void TestRowCache::farReadsEvictTheOldest()
{
    VectorSource s = sourceOf(100000);
    RowCache cache;
    const int stride = 1000;
    const int reads = 2 * RowCache::maxBlocks;
    for (int i = 0; i < reads; ++i) {
        QCOMPARE(labelAt(cache, s, i * stride), expectedAt(s, i * stride));
        QVERIFY(cache.blockCount() <= RowCache::maxBlocks);
    }
    const int before = s.fetches;
    const int latest = (reads - 1) * stride;
    QCOMPARE(labelAt(cache, s, latest), expectedAt(s, latest));
    QCOMPARE(s.fetches, before);
    QCOMPARE(labelAt(cache, s, 0), expectedAt(s, 0));
    QCOMPARE(s.fetches, before + 1);
}

// Rows of a megabyte of text each (one shared string, so the test itself stays small): scrolling
// through them all, back again and jumping about never holds more than the byte bound and one
// read, and every row handed out is still the right one.
void TestRowCache::largeRowsStayWithinBytes()
{
    const QString megabyte(1 << 20, QLatin1Char('x'));
    VectorSource s;
    for (int i = 0; i < 3000; ++i)
        s.rows.push_back(CachedRow{qint64(i), {}, {QVariant(QString::number(i)), QVariant(megabyte)}});
    RowCache cache;
    const qint64 bound = RowCache::maxBytes + RowCache::maxBytesPerRead;
    const auto read = [&](int pos) {
        const CachedRow *r = cache.get(pos, s.count(), s);
        QVERIFY(r);
        QCOMPARE(r->values.at(0).toString(), QString::number(pos));
        QVERIFY2(cache.heldBytes() <= bound, qPrintable(QString::number(cache.heldBytes())));
    };
    QVERIFY(cache.get(0, s.count(), s)); // the first read cannot know how large the rows are
    for (int pos = 1; pos < s.count(); ++pos)
        read(pos);
    for (int pos = s.count() - 1; pos >= 0; pos -= 7)
        read(pos);
    for (int i = 0; i < 200; ++i)
        read(int(QRandomGenerator::global()->bounded(s.count())));
}

// Rows appended one after another, as an import posts them: the cache keeps about a block of
// them, not every row, and still hands out the right ones.
void TestRowCache::appendedRowsStayBounded()
{
    VectorSource s = sourceOf(10);
    RowCache cache;
    QCOMPARE(labelAt(cache, s, 9), expectedAt(s, 9));
    const qint64 perRow = cache.heldBytes() / 10;
    for (int i = 0; i < 20000; ++i) {
        const CachedRow row = rowOf(s.rows.back().rowid + 1024, QStringLiteral("a%1").arg(i));
        s.rows.push_back(row);
        cache.insertAt(s.count() - 1, row);
    }
    QVERIFY2(cache.heldBytes() <= 2 * RowCache::blockSize * perRow, qPrintable(QString::number(cache.heldBytes())));
    for (const int pos : {s.count() - 1, s.count() - 300, 5000, 0})
        QCOMPARE(labelAt(cache, s, pos), expectedAt(s, pos));
}

QTEST_APPLESS_MAIN(TestRowCache)
#include "tst_rowcache.moc"
