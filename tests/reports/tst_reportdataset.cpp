// The stock report over a real stock table made by the test (files, or the run's test server):
// the rows it reads, a pending row posted before the run, the table left on its last row, a
// closed table.
#include "DataSetReportSource.h"
#include "InventoryStore.h"
#include "PageProbe.h"
#include "ReportDesigns.h"
#include "RunPages.h"
#include "TestStore.h"

#include <QGuiApplication>
#include <QTest>

using namespace PageProbe;

// Every test starts on its own newly created store: Qt Test runs init() before each test function
// and cleanup() after it, even when the test failed. Rows one test adds can't reach the next.
class TestReportDataSet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsRowsAndPostsPendingRowFirst();
    void closedTablePrintsOneEmptyRow();

private:
    void addStock(const QString &code, const QString &name, double stock);
    // Declared before m_store because members are destroyed in reverse order, so the store goes
    // first here too.
    std::unique_ptr<TestStore> m_place;
    std::unique_ptr<InventoryStore> m_store;
};

void TestReportDataSet::init()
{
    m_place = std::make_unique<TestStore>();
    m_place->createAll();
    m_store = std::make_unique<InventoryStore>(m_place->location());
    m_store->open();
}

void TestReportDataSet::cleanup()
{
    // The store is dropped before the place whose location it was opened on.
    m_store.reset();
    m_place.reset();
}

void TestReportDataSet::addStock(const QString &code, const QString &name, double stock)
{
    m_store->TPersedian.append();
    m_store->TPersedianKodeBarang->setText(code);
    m_store->TPersedianNamaBarang->setText(name);
    m_store->TPersedianStockAkhir->setNumber(stock);
    m_store->TPersedian.post();
}

void TestReportDataSet::readsRowsAndPostsPendingRowFirst()
{
    addStock(QStringLiteral("B001"), QStringLiteral("Benang"), 10);
    addStock(QStringLiteral("B002"), QStringLiteral("Kain"), -2.5);
    m_store->TPersedian.first();
    m_store->TPersedian.edit();
    // The edit is left unposted on purpose: the new name can reach the page only if the run posts
    // the row before reading.
    m_store->TPersedianNamaBarang->setText(QStringLiteral("Benang Katun"));

    auto design = ReportDesigns::createQPersediaan(std::make_unique<DataSetReportSource>(m_store->TPersedian));
    const auto pages = runPages(*design);
    QCOMPARE(pages.size(), std::size_t(1));
    for (const char *text : {"B001", "Benang Katun", "10", "B002", "Kain", "-2.5"})
        QVERIFY2(texts(pages[0], QString::fromLatin1(text)).size() == 1, text);
    QVERIFY(!m_store->TPersedian.isPending());
    // The run moves the table's own cursor and leaves it at the end, so code that prints must not
    // count on its old position.
    QVERIFY(m_store->TPersedian.eof());
}

void TestReportDataSet::closedTablePrintsOneEmptyRow()
{
    addStock(QStringLiteral("B001"), QStringLiteral("Benang"), 10);
    m_store->TPersedian.close();
    auto design = ReportDesigns::createQPersediaan(std::make_unique<DataSetReportSource>(m_store->TPersedian));
    const auto pages = runPages(*design);
    QCOMPARE(pages.size(), std::size_t(1));
    // The posted row must not show, so the one row of cells counted next is an empty one.
    QCOMPARE(texts(pages[0], QStringLiteral("B001")).size(), 0);
    QCOMPARE(ofKind(pages[0], PrimitiveKind::Rectangle).size(), 10); // header cells and one row's
}

QTEST_MAIN(TestReportDataSet)
#include "tst_reportdataset.moc"
