// A clerk's correction typed into an entry row in one copy (A) while another copy (B) Saves the
// same entry table: whatever the order of A's edit, B's Save, A's post and the close of B's
// listing, the correction reaches stock and history, or A's post is refused with a message.
#include "IssuePosting.h"
#include "PostingFixture.h"
#include "ReceiptPosting.h"
#include "TextForms.h"

#include <QtTest>

namespace {

struct Kind {
    bool receipts;
    TTable &entry(InventoryStore &s) const { return receipts ? s.TPenerimaan_ : s.TPengeluaran_; }
    TTable &history(InventoryStore &s) const { return receipts ? s.TPenerimaan : s.TPengeluaran; }
    TField &quantity(InventoryStore &s) const
    {
        return receipts ? static_cast<TField &>(*s.TPenerimaan_BanyakBarangMasuk)
                        : static_cast<TField &>(*s.TPengeluaran_BanyakBarangKeluar);
    }
    void save(InventoryStore &s, const ShowListing &listing) const
    {
        receipts ? postReceipts(s, listing) : postIssues(s, listing);
    }
};

// Plays the steps in their order. "save" is B's Save, and the steps after it up to "close" run
// while its listing is shown; a Save that fails shows no listing, and the steps go on after it.
struct Interleaving {
    InventoryStore &a, &b;
    Kind kind;
    QStringList steps;
    qsizetype next = 0;
    QString saveFailure{}, editFailure{}, postFailure{};

    void play()
    {
        while (next < steps.size()) {
            const QString step = steps.at(next++);
            if (step == QLatin1String("close"))
                return;
            run(step);
        }
    }

    void run(const QString &step)
    {
        TTable &entry = kind.entry(a);
        try {
            if (step == QLatin1String("edit")) {
                entry.first();
                entry.edit();
                kind.quantity(a).setText(QStringLiteral("9"));
            } else if (step == QLatin1String("post")) {
                entry.post();
            } else if (step == QLatin1String("save")) {
                kind.save(b, [this] { play(); });
            }
        } catch (const StoreError &error) {
            (step == QLatin1String("save") ? saveFailure : step == QLatin1String("edit") ? editFailure : postFailure) =
                error.message();
            if (step == QLatin1String("post"))
                entry.cancel(); // the clerk's Esc after the box
        }
    }
};

} // namespace

class TestEditBesideSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia)); }

    void correctionNeverLostSilently_data()
    {
        QTest::addColumn<bool>("receipts");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("saveNamesHeldRow"); // B's Save posts around A's row and names it
        QTest::addColumn<bool>("postRefused");      // A's post comes too late: the row was posted
        QTest::addColumn<int>("posted");            // the quantity that reached the history

        for (const bool receipts : {true, false}) {
            const char *kind = receipts ? "receipts" : "issues";
            QTest::addRow("%s: edit, post, Save, close", kind)
                << receipts << QStringList{"edit", "post", "save", "close"} << false << false << 9;
            QTest::addRow("%s: edit, Save, post, close", kind)
                << receipts << QStringList{"edit", "save", "post", "close"} << true << false << 9;
            QTest::addRow("%s: edit, Save, close, post", kind)
                << receipts << QStringList{"edit", "save", "close", "post"} << true << false << 9;
            QTest::addRow("%s: Save, edit, post, close", kind)
                << receipts << QStringList{"save", "edit", "post", "close"} << false << true << 5;
            QTest::addRow("%s: Save, edit, close, post", kind)
                << receipts << QStringList{"save", "edit", "close", "post"} << false << true << 5;
        }
    }

    void correctionNeverLostSilently()
    {
        QFETCH(bool, receipts);
        QFETCH(QStringList, steps);
        QFETCH(bool, saveNamesHeldRow);
        QFETCH(bool, postRefused);
        QFETCH(int, posted);
        const Kind kind{receipts};

        PostingFixture f;
        InventoryStore &b = *f.store;
        f.addRow(b.TPersedian, {"I001", "Kain", "1000", "0", "1000"});
        const QString day = TextForms::formatDate(QDate(2026, 12, 20));
        f.addRow(kind.entry(b), receipts ? QStringList{"I001", "Kain", "FX-1", "CV Benang", day, "5", "100"}
                                         : QStringList{"I001", "Kain", day, "5"});
        InventoryStore a(f.place.location());
        a.open();
        installLineTotalRule(a);

        Interleaving run{a, b, kind, steps};
        while (run.next < run.steps.size())
            run.play();

        if (saveNamesHeldRow) {
            QVERIFY2(run.saveFailure.contains(QLatin1String("Kode Barang 'I001'"))
                         && run.saveFailure.endsWith(QLatin1String(" was not posted: Record locked by another user.")),
                     qPrintable(run.saveFailure));
        } else {
            QCOMPARE(run.saveFailure, QString());
        }
        QCOMPARE(run.editFailure, QString());
        QCOMPARE(run.postFailure,
                 postRefused ? kind.entry(a).objectName() + QStringLiteral(": Record has been changed by another user.")
                             : QString());

        // B's clerk presses Save again for whatever is left: every receipt or issue reached the
        // history exactly once, and the stock row holds it.
        kind.save(b, [] {});
        QCOMPARE(kind.entry(b).recordCount(), 0);
        const QString q = QString::number(posted);
        const QString historyRow = receipts
            ? QStringList{"I001", "Kain", "FX-1", "CV Benang", day, q, "100", QString::number(posted * 100)}.join(u'|')
            : QStringList{"I001", "Kain", day, q}.join(u'|');
        QCOMPARE(f.rows(kind.history(b)), QStringList{historyRow});
        const QString stockRow = receipts ? QStringLiteral("I001|Kain|%1|0|%1").arg(1000 + posted)
                                          : QStringLiteral("I001|Kain|1000|%1|%2").arg(posted).arg(1000 - posted);
        QCOMPARE(f.rows(b.TPersedian), QStringList{stockRow});
    }
};

QTEST_GUILESS_MAIN(TestEditBesideSave)
#include "tst_editbesidesave.moc"
