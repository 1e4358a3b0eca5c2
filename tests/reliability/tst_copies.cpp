// Two copies of the program on the same tables at once (files, or the run's test server): one keeps typing receipts and
// issues and saving them, the other keeps editing stock rows by hand through the store. Neither may lose the other's
// update, and neither may be told "database is locked" where a short wait would have done; a row held by the other copy
// ("Record locked by another user.") is the one refusal expected. And two windows typing receipts and saving them while
// the command-line tool posts the same entry table: every row posted once, no failure box at all.
// INVENTORY_COPIES_ROUNDS scales the rounds each copy does (default 1).
#include "AppFixture.h"
#include "ChildProcess.h"
#include "InventoryApplication.h"
#include "InventoryStore.h"
#include "IssuePosting.h"
#include "LineTotalRule.h"
#include "Program.h"
#include "Ledger.h"
#include "ReceiptPosting.h"
#include "StoreError.h"
#include "TDBGrid.h"
#include "TestStore.h"
#include "TextForms.h"

#include <QMap>
#include <QThread>
#include <QtTest>

namespace {

const QStringList items = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4")};
const QString lockedRow = QStringLiteral("Record locked by another user.");
const QString lockedFile = QStringLiteral("database is locked");

int rounds()
{
    return qMax(1, qEnvironmentVariableIntValue("INVENTORY_COPIES_ROUNDS"));
}

void addRow(TDataSet &table, const QStringList &texts)
{
    table.append();
    for (int i = 0; i < texts.size(); ++i)
        table.fields().at(i)->setText(texts.at(i));
    table.post();
}

// What one copy did, per item: quantities received and issued through Saves, and hand edits.
struct Tally {
    QMap<QString, double> received, issued, edited;
    int lockedRefusals = 0;
    int busyFailures = 0; // "database is locked": the engine gave up waiting for the other copy

    void print() const
    {
        for (const QString &item : items)
            printf("%s %g %g %g\n", qPrintable(item), received.value(item), issued.value(item), edited.value(item));
        printf("locked %d\n", lockedRefusals);
        printf("busy %d\n", busyFailures);
    }
    void read(const QByteArray &output)
    {
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 2 && f[0] == "locked")
                lockedRefusals += f[1].toInt();
            if (f.size() == 2 && f[0] == "busy")
                busyFailures += f[1].toInt();
            if (f.size() == 4) {
                received[QString::fromLatin1(f[0])] += f[1].toDouble();
                issued[QString::fromLatin1(f[0])] += f[2].toDouble();
                edited[QString::fromLatin1(f[0])] += f[3].toDouble();
            }
        }
    }
};

// A refusal the copies may meet, counted; anything else ends the child with a message.
void expectLockedRow(const StoreError &error, Tally &tally, const char *doing)
{
    if (error.message().endsWith(lockedFile)) {
        fprintf(stderr, "while %s: %s\n", doing, qPrintable(error.message()));
        ++tally.busyFailures;
        return;
    }
    if (!error.message().endsWith(lockedRow)) {
        fprintf(stderr, "unexpected failure while %s: %s\n", doing, qPrintable(error.message()));
        exit(3);
    }
    ++tally.lockedRefusals;
}

// Types a few receipts and issues and saves them, round after round; then saves until every
// row is in, as a clerk would press Save again after a refusal.
int poster(InventoryStore &s, int saves)
{
    Tally tally;
    const QString day = TextForms::formatDate(QDate(2026, 12, 20));
    int n = 0;
    for (int round = 0; round < saves; ++round) {
        try {
            Engine::Transaction typing(s.engine);
            for (int i = 0; i < 4; ++i, ++n) {
                const QString item = items[n % items.size()];
                addRow(s.TPenerimaan_,
                       {item, "Kain", QStringLiteral("F%1").arg(n), "CV", day, QString::number(n % 3 + 1), "1"});
                addRow(s.TPengeluaran_, {item, "Kain", day, QString::number(n % 2 + 1)});
                tally.received[item] += n % 3 + 1;
                tally.issued[item] += n % 2 + 1;
            }
            typing.commit();
        } catch (const StoreError &error) {
            fprintf(stderr, "typing failed: %s\n", qPrintable(error.message()));
            return 3;
        }
        try {
            postReceipts(s, [] {});
            postIssues(s, [] {});
        } catch (const StoreError &error) {
            expectLockedRow(error, tally, "saving");
        }
        QThread::msleep(5); // the clerk types the next rows
    }
    for (int attempt = 0;; ++attempt) {
        try {
            postReceipts(s, [] {});
            postIssues(s, [] {});
            break;
        } catch (const StoreError &error) {
            expectLockedRow(error, tally, "saving the rest");
            if (attempt > 100)
                return 4;
            QThread::msleep(10);
        }
    }
    tally.print();
    return 0;
}

// Raises "Banyak Barang Masuk" and "Stock Akhir" of one stock row after another by 1, as a
// clerk correcting the stock by hand would. A clerk pauses between edits: a copy writing in a
// loop without pause can starve the other of the files for longer than any busy timeout (the
// engine's wait polls, it does not queue), which is no fault of either copy.
int editor(InventoryStore &s, int edits)
{
    Tally tally;
    for (int n = 0; n < edits; ++n) {
        const QString item = items[n % items.size()];
        try {
            if (!s.TPersedian.findKey(item))
                return 5;
            s.TPersedian.edit();
            s.TPersedianBanyakBarangMasuk->setNumber(s.TPersedianBanyakBarangMasuk->number() + 1);
            s.TPersedianStockAkhir->setNumber(s.TPersedianStockAkhir->number() + 1);
            s.TPersedian.post();
            tally.edited[item] += 1;
            QThread::msleep(2);
        } catch (const StoreError &error) {
            if (s.TPersedian.isPending())
                s.TPersedian.cancel();
            expectLockedRow(error, tally, "editing a stock row");
        }
    }
    tally.print();
    return 0;
}

// A clerk at the main window: types one receipt into the entry grid as a new row and presses
// Save, round after round, each receipt with an invoice number of its own. Prints each receipt
// typed and the text of every failure box that came up. The two clerks' windows share a desktop
// under Windows, which has one active window: each waits for its window to be shown, not to be
// the active one (the other may take that at any time); its keys go to its own window either way.
int clerk(const QString &place, int saves, const QString &name)
{
    TForm1 form(TestStore::locationOf(place));
    form.show();
    QApplication::setActiveWindow(&form);
    if (!QTest::qWaitForWindowExposed(&form))
        return 6;
    form.PenerimaanBarang1->trigger();
    BoxAnswerer boxes;
    PreviewCloser listings;
    const QString day = TextForms::formatDate(QDate(2026, 12, 20));
    for (int n = 0; n < saves; ++n) {
        const QString item = items[n % 2];
        const QString invoice = name + QString::number(n);
        const int quantity = n % 3 + 1;
        form.DBGrid1->setFocus();
        typeIntoWindow(&form, QStringLiteral("Ins Home '%1' Tab 'Kain' Tab '%2' Tab 'CV' Tab '%3' Tab '%4' Tab '1'")
                                  .arg(item, invoice, day, QString::number(quantity)));
        printf("typed %s %s %d\n", qPrintable(invoice), qPrintable(item), quantity);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QApplication::processEvents();
    }
    for (const QString &text : boxes.texts)
        printf("box %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
    return 0;
}

int childMain(const QStringList &args)
{
    if (args.value(0) == QLatin1String("clerk"))
        return clerk(args.value(1), args.value(2).toInt(), args.value(3));
    InventoryStore store(TestStore::locationOf(args.value(1)));
    store.open();
    installLineTotalRule(store);
    const int count = args.value(2).toInt();
    return args.value(0) == QLatin1String("poster") ? poster(store, count) : editor(store, count);
}

} // namespace

class TestCopies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia)); }

    void postingBesideHandEditsLosesNothing()
    {
        TestStore place;
        place.createAll();
        const QString dir = place.argument();
        {
            InventoryStore store(place.location());
            store.open();
            for (const QString &item : items)
                addRow(store.TPersedian, {item, "Kain", "50", "20", "30"});
        }

        QProcess *posting = startChild(this, {QStringLiteral("poster"), dir, QString::number(25 * rounds())});
        QProcess *editing = startChild(this, {QStringLiteral("editor"), dir, QString::number(300 * rounds())});
        Tally tally;
        for (QProcess *copy : {posting, editing}) {
            QVERIFY(copy->waitForFinished(300000));
            QVERIFY2(copy->exitStatus() == QProcess::NormalExit && copy->exitCode() == 0, howItEnded(copy).constData());
            tally.read(copy->readAllStandardOutput());
        }

        QCOMPARE(Ledger::integrityProblems(dir), QString());
        const QMap<QString, Ledger::StockRow> stock = Ledger::stock(dir);
        const QMap<QString, double> received = Ledger::quantities(dir, QStringLiteral("tbpenerimaan"));
        const QMap<QString, double> issued = Ledger::quantities(dir, QStringLiteral("tbpengeluaran"));
        for (const QString &item : items) {
            // Every row typed reached its history exactly once...
            QCOMPARE(received.value(item), tally.received.value(item));
            QCOMPARE(issued.value(item), tally.issued.value(item));
            // ...and every Save and every hand edit is in the stock row.
            const double in = 50 + tally.received.value(item) + tally.edited.value(item);
            const double out = 20 + tally.issued.value(item);
            QCOMPARE(stock.value(item), (Ledger::StockRow{in, out, in - out}));
        }
        QCOMPARE(Ledger::column(dir, QStringLiteral("tbpenerimaan_"), QStringLiteral("Kode Barang")), QStringList());
        QCOMPARE(Ledger::column(dir, QStringLiteral("tbpengeluaran_"), QStringLiteral("Kode Barang")), QStringList());
        QCOMPARE(tally.busyFailures, 0);
        double edits = 0;
        for (double e : tally.edited)
            edits += e;
        qInfo("%d Saves of 4 receipts and 4 issues beside %g hand edits; %d refusals of a row held by the other copy",
              25 * rounds(), edits, tally.lockedRefusals);
    }

    void twoWindowsAndAToolPostAtOnce()
    {
        TestStore place;
        place.createAll();
        const QString dir = place.argument();
        QMap<QString, Ledger::StockRow> before;
        {
            InventoryStore store(place.location());
            store.open();
            for (const QString &item : items.mid(0, 2)) {
                addRow(store.TPersedian, {item, "Kain", "50", "20", "30"});
                before[item] = {50, 20, 30};
            }
        }
        const int saves = 12 * rounds();
        QList<QProcess *> windows;
        for (const char *name : {"A", "B"})
            windows << startChild(this,
                                  {QStringLiteral("clerk"), dir, QString::number(saves), QString::fromLatin1(name)});
        const QStringList tool = TestStore::onServer()
                                     ? QStringList{QStringLiteral("post"), QStringLiteral("receipts"),
                                                   QStringLiteral("--server"), place.location().conninfo}
                                     : QStringList{QStringLiteral("post"), QStringLiteral("receipts"), dir};
        QStringList toolFailures;
        int toolRuns = 0;
        auto running = [&] {
            QCoreApplication::processEvents();
            return std::any_of(windows.begin(), windows.end(),
                               [](QProcess *w) { return w->state() != QProcess::NotRunning; });
        };
        while (running()) {
            QProcess post;
            post.start(QStringLiteral(INVENTORY_CLI), tool);
            QVERIFY2(post.waitForFinished(120000), qPrintable(post.errorString()));
            ++toolRuns;
            if (post.exitStatus() != QProcess::NormalExit || post.exitCode() != 0)
                toolFailures << QString::fromUtf8(post.readAllStandardOutput() + post.readAllStandardError());
        }

        QStringList typed, boxes;
        for (QProcess *window : windows) {
            QVERIFY2(window->exitStatus() == QProcess::NormalExit && window->exitCode() == 0,
                     howItEnded(window).constData());
            for (const QByteArray &line : window->readAllStandardOutput().split('\n')) {
                if (line.startsWith("typed "))
                    typed << QString::fromUtf8(line.split(' ').value(1));
                else if (line.startsWith("box "))
                    boxes << QString::fromUtf8(line.mid(4));
            }
        }
        QCOMPARE(boxes, QStringList());
        QCOMPARE(toolFailures, QStringList());
        QCOMPARE(typed.size(), 2 * saves);
        // Rows typed after the last Save of both windows and the tool's last run are posted now.
        {
            InventoryStore store(place.location());
            store.open();
            installLineTotalRule(store);
            postReceipts(store, [] {});
        }
        QStringList posted = Ledger::column(dir, QStringLiteral("tbpenerimaan"), QStringLiteral("No.Faktur"));
        posted.sort();
        typed.sort();
        QCOMPARE(posted, typed);
        QCOMPARE(Ledger::sumProblems(dir, before), QString());
        QCOMPARE(Ledger::column(dir, QStringLiteral("tbpenerimaan_"), QStringLiteral("Kode Barang")), QStringList());
        qInfo("%d receipts typed and saved in two windows beside %d runs of the tool", int(typed.size()), toolRuns);
    }
};

int main(int argc, char **argv)
{
    scaleWithScreen();
    InventoryApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args.at(1) == QLatin1String("--child")) {
        TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        return childMain(args.mid(2));
    }
    TestCopies test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_copies.moc"
