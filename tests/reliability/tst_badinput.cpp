// Bad input of every kind the program meets, each with its clear message and nothing lost:
// table files missing, empty, damaged, cut short, read-only or of the wrong shape, a folder in
// a file's place; texts a field refuses; overlong and non-ASCII texts; quotes and SQL typed into
// the date boxes and the stock search; damaged page files; on a server, a table of the wrong
// shape and a connection lost under the window.
#include "AppFixture.h"
#include "DateRangeSelection.h"
#include "FailureText.h"
#include "ForeignWrites.h"
#include "InventoryApplication.h"
#include "InventoryStore.h"
#include "Ledger.h"
#include "OtherUser.h"
#include "PageFile.h"
#include "Program.h"
#include "ReportError.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TDBGrid.h"
#include "TableFiles.h"
#include "TestStore.h"
#include "TextForms.h"
#include "UserIdentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fingerprint of every entry of the folder: names, sizes and contents.
QByteArray folderDigest(const QString &dir)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QFileInfo &info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        hash.addData(info.fileName().toUtf8());
        if (info.isDir()) {
            hash.addData("/");
            continue;
        }
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return hash.result();
}

// A fingerprint of what the tables hold: on files, every entry of the folder; on a server,
// every row of the five tables.
QByteArray storeDigest(const TestStore &place)
{
    if (!TestStore::onServer())
        return folderDigest(place.path());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &table : StoreSchema::tableNames())
        for (const QVariantList &row :
             Ledger::select(place.argument(), table, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)))
            for (const QVariant &cell : row)
                hash.addData(cell.toString().toUtf8() + (cell.isNull() ? "\1" : "\0"));
    return hash.result();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void addRow(TDataSet &table, const QStringList &texts)
{
    table.append();
    for (int i = 0; i < texts.size(); ++i)
        table.fields().at(i)->setText(texts.at(i));
    table.post();
}

// The five tables with a few hundred stock rows, so the stock file spans pages.
void createFilled(const TestStore &place)
{
    place.createAll();
    InventoryStore store(place.location());
    store.open();
    Engine::Transaction bulk(store.engine);
    for (int i = 0; i < 300; ++i)
        addRow(store.TPersedian,
               {QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Kain tenun %1").arg(i),
                QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("6")});
    addRow(store.TPenerimaan,
           {QStringLiteral("K001"), QStringLiteral("Kain"), QStringLiteral("F-1"), QStringLiteral("CV"),
            TextForms::formatDate(QDate(2026, 12, 1)), QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("10")});
    bulk.commit();
}

// The failure as the failure box shows it, or empty when opening succeeds.
QString openFailure(const StoreLocation &place)
{
    try {
        InventoryStore store(place);
        store.open();
    } catch (const StoreError &error) {
        return failureText(error.message());
    }
    return QString();
}

bool isRoot()
{
    return UserIdentity::isSuperuser();
}

// The server process of the store's connection.
qint64 backendOf(InventoryStore &store)
{
    const auto query = store.engine.connection().prepare(QStringLiteral("SELECT pg_backend_pid()"));
    const qint64 pid = query->step() ? query->columnInt(0) : 0;
    query->reset();
    return pid;
}

// Ends a server session from outside, as a server restart or a cut link would, and waits until
// it is gone.
void endSession(const TestStore &place, qint64 pid)
{
    QCOMPARE(Ledger::select(place.argument(), {}, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid))
                 .front()
                 .value(0)
                 .toString(),
             u"t");
    const QString gone = QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = %1)").arg(pid);
    QTRY_VERIFY(Ledger::select(place.argument(), {}, gone).front().value(0).toString() == u"t");
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TextForms::setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia)); }

    void badTableFileRefusedAndUnchanged_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message"); // the failure box's text; %1, where there, the file's path
        QTest::newRow("missing") << "tbpengeluaran_" << "missing" << "Table '%1' does not exist.";
        QTest::newRow("empty") << "tbpenerimaan" << "empty" << "Cannot open table '%1':\nfile is empty.";
        QTest::newRow("random bytes") << "tbpersediaan"
                                      << "random"
                                      << "Cannot open table '%1':\nfile is not a database.";
        QTest::newRow("cut in half") << "tbpersediaan"
                                     << "half"
                                     << "Cannot open table '%1':\ndatabase disk image is malformed.";
        QTest::newRow("folder") << "tbpengeluaran" << "folder" << "Table '%1' is not a file.";
        QTest::newRow("missing column") << "tbpenerimaan" << "no Harga"
                                        << "TPenerimaan: Field 'Harga' not found.";
        QTest::newRow("wrong type") << "tbpenerimaan" << "Harga as text"
                                    << "TPenerimaan: Type mismatch for field 'Harga', expecting: Float actual: String.";
        QTest::newRow("no table") << "tbpengeluaran" << "other table"
                                  << "TPengeluaran: Table 'tbpengeluaran' not found in 'tbpengeluaran.db'";
    }

    void badTableFileRefusedAndUnchanged()
    {
        QFETCH(QString, table);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const bool wrongColumns = damage == u"no Harga" || damage == u"Harga as text";
        if (TestStore::onServer() && !wrongColumns)
            QSKIP("a damaged, missing or misplaced file is the files' own; a server keeps its tables sound");
        TestStore place;
        createFilled(place);
        const QString path = QDir(place.path()).filePath(TableFiles::fileName(table));
        const QByteArray original = readFile(path);
        if (damage == u"missing") {
            QVERIFY(QFile::remove(path));
        } else if (damage == u"empty") {
            writeFile(path, {});
        } else if (damage == u"random") {
            QByteArray noise(original.size(), '\0');
            QRandomGenerator random(42);
            for (char &c : noise)
                c = char(random.bounded(256));
            writeFile(path, noise);
        } else if (damage == u"half") {
            writeFile(path, original.left(original.size() / 2));
        } else if (damage == u"folder") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir(place.path()).mkdir(TableFiles::fileName(table)));
        } else {
            const QString columns = damage == u"no Harga"
                ? QStringLiteral("\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), \"No.Faktur\" VARCHAR(10), "
                                 "\"Nama Suplier\" VARCHAR(20), \"Tgl.Penerimaan\" DATE, \"Banyak Barang Masuk\" %1, "
                                 "\"Total Harga\" %1")
                : QStringLiteral("\"Kode Barang\" VARCHAR(5), \"Nama Barang\" VARCHAR(20), \"No.Faktur\" VARCHAR(10), "
                                 "\"Nama Suplier\" VARCHAR(20), \"Tgl.Penerimaan\" DATE, \"Banyak Barang Masuk\" %1, "
                                 "\"Harga\" VARCHAR(10), \"Total Harga\" %1");
            if (TestStore::onServer()) {
                place.sql(table,
                          QStringLiteral(
                              "DROP TABLE %1; CREATE TABLE %1 (%2, rowid bigint GENERATED ALWAYS AS IDENTITY UNIQUE)")
                              .arg(table, columns.arg(QStringLiteral("double precision"))));
            } else {
                QVERIFY(QFile::remove(path));
                ForeignWrites::exec(
                    path,
                    damage == u"other table"
                        ? QStringLiteral("CREATE TABLE barang (\"Kode Barang\" VARCHAR(5))")
                        : QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.arg(QStringLiteral("DOUBLE"))));
            }
        }
        const QByteArray before = storeDigest(place);

        if (message.contains(QLatin1String("%1")))
            message = message.arg(QDir::toNativeSeparators(path));
        QCOMPARE(openFailure(place.location()), message);
        QCOMPARE(storeDigest(place), before);
    }

    void readOnlyFileOpensForReadingOnly()
    {
        if (TestStore::onServer())
            QSKIP("file permissions are the files' own");
        if (isRoot()) {
            // Root may write any file, so no file is read-only to it: the test runs again as a
            // user who may not.
            const QString self = QCoreApplication::applicationFilePath();
            const QString user = QStringLiteral("nobody");
            if (!OtherUser::canPlay(user, self, {QStringLiteral("-functions")}))
                QSKIP("needs runuser and a user 'nobody' who can run this test");
            const OtherUser::Run run = OtherUser::run(self, {QStringLiteral("readOnlyFileOpensForReadingOnly")}, user);
            QVERIFY2(run.exitCode == 0, qPrintable(QString::fromUtf8(run.out) + run.err));
            QVERIFY2(run.out.contains("PASS   : TestBadInput::readOnlyFileOpensForReadingOnly()"), run.out.constData());
            return;
        }
        TestStore place;
        createFilled(place);
        const QString path = QDir(place.path()).filePath(TableFiles::fileName(QStringLiteral("tbpersediaan")));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = folderDigest(place.path());
        {
            InventoryStore store(place.location());
            store.open();
            QCOMPARE(store.TPersedian.recordCount(), 300);
            try {
                store.TPersedian.edit();
                QFAIL("a read-only stock table went into edit");
            } catch (const StoreError &error) {
                QCOMPARE(failureText(error.message()),
                         QStringLiteral("TPersedian: Cannot modify a read-only dataset."));
            }
        }
        QCOMPARE(folderDigest(place.path()), before);
    }

    void refusedTextKeepsTheValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters after digits") << "Harga"
                                              << "12x"
                                              << "'12x' is not a valid floating point value for field 'Harga'";
        QTest::newRow("point in a comma locale") << "Harga"
                                                 << "1.5"
                                                 << "'1.5' is not a valid floating point value for field 'Harga'";
        QTest::newRow("thousands separator")
            << "Banyak Barang Masuk"
            << "1.000,5"
            << "'1.000,5' is not a valid floating point value for field 'Banyak Barang Masuk'";
        QTest::newRow("no such day") << "Tgl.Penerimaan" << "31/02/2026" << "'31/02/2026' is not a valid date";
        QTest::newRow("month 13") << "Tgl.Penerimaan" << "01/13/2026" << "'01/13/2026' is not a valid date";
        QTest::newRow("quote and SQL") << "Tgl.Penerimaan"
                                       << "1/1/26' OR '1'='1"
                                       << "'1/1/26' OR '1'='1' is not a valid date";
    }

    void refusedTextKeepsTheValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TestStore place;
        place.createAll();
        InventoryStore store(place.location());
        store.open();
        addRow(store.TPenerimaan_, {"A1", "Kain", "F-1", "CV", "1/12/2026", "3", "2,5", "7,5"});
        store.TPenerimaan_.edit();
        TField &f = store.TPenerimaan_.fieldByName(field);
        const QString kept = f.text();
        try {
            f.setText(text);
            QFAIL("the field took the text");
        } catch (const StoreError &error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(f.text(), kept);
        store.TPenerimaan_.post();
        QCOMPARE(Ledger::column(place.argument(), "tbpenerimaan_", field).value(0),
                 field == u"Tgl.Penerimaan" ? QStringLiteral("2026-12-01") : QString::number(f.number()));
    }

    void longAndNonAsciiTextsCutByCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // "Nama Barang" holds 20 characters
        QTest::newRow("25 ASCII") << QString(25, u'k') << QString(20, u'k');
        QTest::newRow("accents") << QStringLiteral("Kain batik ñ é ü ø å ç tenun")
                                 << QStringLiteral("Kain batik ñ é ü ø å");
        QTest::newRow("CJK") << QStringLiteral("布布布布布布布布布布布布布布布布布布布布布布") << QStringLiteral("布布布布布布布布布布布布布布布布布布布布");
        // Characters outside the Basic Multilingual Plane take two UTF-16 units each.
        QTest::newRow("emoji across the cut")
            << QString(19, u'a') + QStringLiteral("🧵🧵") << QString(19, u'a') + QStringLiteral("🧵");
        QTest::newRow("all emoji") << QStringLiteral("🧶").repeated(22) << QStringLiteral("🧶").repeated(20);
    }

    void longAndNonAsciiTextsCutByCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        TestStore place;
        place.createAll();
        {
            InventoryStore store(place.location());
            store.open();
            addRow(store.TPersedian, {"A1", text, "1", "0", "1"});
            QCOMPARE(store.TPersedianNamaBarang->text(), stored);
        }
        // Through the file and back.
        QCOMPARE(Ledger::column(place.argument(), "tbpersediaan", "Nama Barang"), QStringList{stored});
        InventoryStore again(place.location());
        again.open();
        QCOMPARE(again.TPersedianNamaBarang->text(), stored);
    }

    void sqlTypedIntoDateBoxes_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("message"); // empty: the selection runs
        QTest::addColumn<int>("rows");
        QTest::newRow("plain") << "1/12/2026" << "31/12/2026" << "" << 1;
        QTest::newRow("always true") << "1/12/2026' OR '1'='1"
                                     << "31/12/2026"
                                     << "'1/12/2026' OR '1'='1' is not a valid date." << 0;
        QTest::newRow("drop table") << "1/12/2026" << "'; DROP TABLE tbpenerimaan; --"
                                    << "''; DROP TABLE tbpenerimaan; --' is not a valid date." << 0;
        QTest::newRow("quote only") << "'" << "31/12/2026" << "''' is not a valid date." << 0;
        QTest::newRow("empty") << "" << "" << "'' is not a valid date." << 0;
    }

    void sqlTypedIntoDateBoxes()
    {
        QFETCH(QString, from);
        QFETCH(QString, until);
        QFETCH(QString, message);
        QFETCH(int, rows);
        TestStore place;
        createFilled(place);
        const QByteArray before = storeDigest(place);
        {
            InventoryStore store(place.location());
            store.open();
            QString failure;
            try {
                selectReceiptRange(store, from, until);
            } catch (const StoreError &error) {
                failure = failureText(error.message());
            }
            QCOMPARE(failure, message);
            if (message.isEmpty())
                QCOMPARE(store.SPenerimaan.recordCount(), rows);
            QCOMPARE(store.TPenerimaan.recordCount(), 1);
        }
        QCOMPARE(storeDigest(place), before);
    }

    void sqlTypedIntoStockSearch()
    {
        TestStore place;
        createFilled(place);
        const QByteArray before = storeDigest(place);
        {
            InventoryStore store(place.location());
            store.open();
            for (const QString &text :
                 {QStringLiteral("'; DROP TABLE tbpersediaan; --"), QStringLiteral("K1' OR '1'='1"),
                  QStringLiteral("\"K"), QStringLiteral("%"), QStringLiteral("K0\\")}) {
                store.TPersedian.findNearest(text);
                QVERIFY(!store.TPersedian.eof() || store.TPersedian.recordCount() > 0);
            }
            // The nearest seek on a code cut to 5 characters: "K1' O" sorts after "K099", before "K100".
            store.TPersedian.findNearest(QStringLiteral("K1' OR '1'='1"));
            QCOMPARE(store.TPersedianKodeBarang->text(), QStringLiteral("K100"));
            QCOMPARE(store.TPersedian.recordCount(), 300);
        }
        QCOMPARE(storeDigest(place), before);
    }

    // The server session lost under the window in the middle of a Save: the failure box says
    // so, nothing of the Save is left (the receipt typed stays in the entry table, unposted), and
    // the next Save connects again and posts it, once.
    void lostConnectionLosesNothing()
    {
        if (!TestStore::onServer())
            QSKIP("a folder of table files has no connection to lose");
        TestTables place;
        place.addRows(&InventoryStore::TPersedian, {{"A1", "Kain", "10", "4", "6"}});
        auto f = makeWindow(place);
        f->PenerimaanBarang1->trigger();
        f->DBGrid1->setFocus();
        typeIntoWindow(f.get(), QStringLiteral("'A1' Tab 'Kain' Tab 'F1' Tab 'Sup' Tab '01/12/2026' Tab '5' Tab '2'"));
        QVERIFY(f->store().TPenerimaan_.isPending());
        const qint64 session = backendOf(f->store());
        bool ended = false;
        f->store().TPenerimaan.beforePost = [&](TDataSet &) {
            if (!std::exchange(ended, true))
                endSession(place, session);
        };
        {
            BoxAnswerer answerer;
            QTest::mouseClick(f->Button1, Qt::LeftButton);
            QTRY_COMPARE(answerer.texts.size(), 1);
            QVERIFY2(answerer.texts[0].startsWith(
                         QStringLiteral("The connection to the database server was lost; the action "
                                        "was undone and the next one connects again.")),
                     qPrintable(answerer.texts[0]));
        }
        QVERIFY(ended);
        f->store().TPenerimaan.beforePost = nullptr;
        const QString typed = QStringLiteral("A1|Kain|F1|Sup|01/12/2026|5|2|10");
        QCOMPARE(place.rows(&InventoryStore::TPenerimaan_), QStringList{typed});
        QCOMPARE(place.rows(&InventoryStore::TPenerimaan), QStringList());
        QCOMPARE(place.rows(&InventoryStore::TPersedian), QStringList{"A1|Kain|10|4|6"});
        QCOMPARE(Ledger::markedRows(place.argument(), QStringLiteral("tbpenerimaan_")), 0);

        PreviewCloser closer;
        QTest::mouseClick(f->Button1, Qt::LeftButton);
        QTRY_COMPARE(closer.closed, 1);
        QCOMPARE(place.rows(&InventoryStore::TPenerimaan), QStringList{typed});
        QCOMPARE(place.rows(&InventoryStore::TPersedian), QStringList{"A1|Kain|15|4|11"});
        QCOMPARE(place.rows(&InventoryStore::TPenerimaan_), QStringList());
    }

    void lostConnectionUnderAnEdit_data()
    {
        QTest::addColumn<bool>("otherEdits"); // another copy edits the row once the lock has gone
        QTest::addColumn<QString>("failure"); // of the post after the lost one
        QTest::addColumn<QString>("stored");
        QTest::newRow("another copy changed the row") << true << "TPersedian: Record has been changed by another user."
                                                      << "A1|Wol|10|4|99";
        QTest::newRow("nobody else") << false << "" << "A1|Sutera|10|4|6";
    }

    // A clerk's row in edit when the session goes: its lock goes with it, another copy may edit
    // the row meanwhile, and the clerk's post must not write over that change.
    void lostConnectionUnderAnEdit()
    {
        QFETCH(bool, otherEdits);
        QFETCH(QString, failure);
        QFETCH(QString, stored);
        if (!TestStore::onServer())
            QSKIP("a folder of table files has no connection to lose");
        TestStore place;
        place.createAll();
        InventoryStore clerk(place.location());
        clerk.open();
        addRow(clerk.TPersedian, {"A1", "Kain", "10", "4", "6"});
        clerk.TPersedian.edit();
        clerk.TPersedianNamaBarang->setText(QStringLiteral("Sutera"));
        endSession(place, backendOf(clerk));
        if (otherEdits) {
            InventoryStore other(place.location());
            other.open();
            other.TPersedian.edit();
            other.TPersedianNamaBarang->setText(QStringLiteral("Wol"));
            other.TPersedianStockAkhir->setNumber(99);
            other.TPersedian.post();
        }
        QVERIFY_THROWS_EXCEPTION(StoreError, clerk.TPersedian.post()); // the lost connection, said once
        QString secondFailure;
        try {
            clerk.TPersedian.post();
        } catch (const StoreError &error) {
            secondFailure = error.message();
        }
        QCOMPARE(secondFailure, failure);
        QCOMPARE(clerk.TPersedian.isPending(), !failure.isEmpty());
        QCOMPARE(
            Ledger::select(
                place.argument(), {},
                QStringLiteral("SELECT concat_ws('|', \"Kode Barang\", \"Nama Barang\", "
                               "\"Banyak Barang Masuk\", \"Banyak Barang Keluar\", \"Stock Akhir\") FROM tbpersediaan"))
                .front()
                .value(0)
                .toString(),
            stored);
        if (failure.isEmpty())
            return;
        // Cancelled, the clerk sees the other copy's row and may edit it again.
        clerk.TPersedian.cancel();
        clerk.TPersedian.first();
        QCOMPARE(clerk.TPersedianNamaBarang->text(), QStringLiteral("Wol"));
        clerk.TPersedian.edit();
        clerk.TPersedianNamaBarang->setText(QStringLiteral("Sutera"));
        clerk.TPersedian.post();
        QCOMPARE(TableRows::texts(clerk.TPersedian), QStringList{"A1|Sutera|10|4|99"});
    }

    void damagedPageFileRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // %1 is the file's path
        const QByteArray header = QByteArray::fromHex("53525046" "0001" "45034000" "45399000"); // sheet 2100 x 2970
        QTest::newRow("empty") << QByteArray() << "'%1' is not a page file of this program";
        QTest::newRow("text file") << QByteArray("Laporan Persediaan\n") << "'%1' is not a page file of this program";
        QTest::newRow("other version") << QByteArray::fromHex("53525046" "0002") + QByteArray(20, '\0')
                                       << "The page file '%1' was written by another version of this program";
        QTest::newRow("cut after the header") << header << "The page file '%1' is damaged or incomplete";
        QTest::newRow("page count beyond the file") << header + QByteArray::fromHex("7fffffff")
                                                    << "The page file '%1' is damaged or incomplete";
        QTest::newRow("negative sheet") << QByteArray::fromHex("53525046" "0001" "c5034000" "45399000" "00000000")
                                        << "The page file '%1' is damaged or incomplete";
        QTest::newRow("NaN sheet height") << QByteArray::fromHex("53525046" "0001" "45034000" "7fc00000" "00000000")
                                          << "The page file '%1' is damaged or incomplete";
    }

    void damagedPageFileRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("laporan.pages"));
        writeFile(path, bytes);
        QString failure;
        try {
            PageFile::load(path);
        } catch (const ReportError &error) {
            failure = error.message();
        }
        QCOMPARE(failure, message.arg(path));
        QCOMPARE(readFile(path), bytes);
    }
};

APP_TEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
