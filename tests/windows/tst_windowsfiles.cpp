// What the Windows build promises of files beyond what the whole suite tries on both systems:
// a name Windows cannot give a file or folder is refused with the reason and nothing is made
// (the system would otherwise open a device, write a hidden stream or drop a character), and a
// byte locked through one handle of a side file meets a second handle of the same file in the
// same process, as a second copy of the program's would, and stays locked when that one closes;
// the tool's standard streams carry the bytes a file would (the C runtime's text mode doubled
// every line end of an export to "-" into CR CR LF).
#include "CliRun.h"
#include "LockFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestWindowsFiles : public QObject {
    Q_OBJECT

private slots:
    void forbiddenNamesRefused_data();
    void forbiddenNamesRefused();
    void secondHandleMeetsTheLock();
    void changeOfModeKeepsTheOldOneWhenRefused();
    void standardStreamsCarryTheFilesBytes();
};

void TestWindowsFiles::forbiddenNamesRefused_data()
{
    QTest::addColumn<QString>("name"); // under a fresh folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("a device") << "CON"
                              << "'CON' is a device name on Windows and cannot name a file or folder";
    QTest::newRow("a device in lower case, with an extension")
        << "lpt1.txt"
        << "'lpt1.txt' is a device name on Windows and cannot name a file or folder";
    QTest::newRow("a device among the folders") << "new/AUX/tables"
                                                << "'AUX' is a device name on Windows and cannot name a file or folder";
    QTest::newRow("a stream's colon") << "a:b"
                                      << "'a:b' holds ':', which Windows does not allow in a name";
    QTest::newRow("a wildcard") << "what?"
                                << "'what?' holds '?', which Windows does not allow in a name";
    QTest::newRow("a trailing dot") << "tables."
                                    << "'tables.' ends with a dot or a space, which Windows drops from a name";
    QTest::newRow("a trailing space") << "tables "
                                      << "'tables ' ends with a dot or a space, which Windows drops from a name";
}

// Tables made and a stock list exported by such a name: the message, exit 1, nothing made.
void TestWindowsFiles::forbiddenNamesRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir top;
    // Joined by hand: QDir would take "a:b" for a path on drive A:, which it also is.
    const QString target = QDir::toNativeSeparators(top.path() + u'/' + name);
    const CliRun created = cli({"create", target});
    QCOMPARE(created.err, QStringLiteral("Cannot create %1: %2.\n").arg(target, reason));
    QCOMPARE(created.exitCode, 1);

    QVERIFY(QDir(top.path()).mkdir("tables"));
    const QString tables = QDir(top.path()).filePath("tables");
    QCOMPARE(cli({"create", tables, "--demo"}).exitCode, 0);
    const CliRun exported = cli({"export", "stock", tables, target});
    QCOMPARE(exported.err, QStringLiteral("Cannot write %1: %2.\n").arg(target, reason));
    QCOMPARE(exported.exitCode, 1);
    QCOMPARE(QDir(top.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"tables"});
}

// Two copies of the program in one process (or a Save beside the grid's edit) hold the side
// file through handles of their own; Windows' locks, unlike Linux's, also meet their own
// handle, which LockFile keeps apart.
void TestWindowsFiles::secondHandleMeetsTheLock()
{
    QTemporaryDir folder;
    const QString model = folder.filePath("tbpersediaan.db"), side = folder.filePath("tbpersediaan.lck");
    QVERIFY(QFile(model).open(QIODevice::WriteOnly));
    LockFile first, second, third;
    QCOMPARE(first.open(side, model), QString());
    QCOMPARE(second.open(side, model), QString());
    const quint64 row = quint64(1) << 40;
    QVERIFY(first.lock(row, LockFile::Mode::Exclusive));
    QVERIFY(first.lock(row, LockFile::Mode::Exclusive)); // held already: not asked again
    QVERIFY(!first.heldByOthers(row, LockFile::Mode::Exclusive));
    QVERIFY(first.bytesHeldByOthers(0, quint64(1) << 62, LockFile::Mode::Exclusive).empty());

    QVERIFY(!second.lock(row, LockFile::Mode::Shared));
    QVERIFY(second.heldByOthers(row, LockFile::Mode::Shared));
    QCOMPARE(second.bytesHeldByOthers(0, quint64(1) << 62, LockFile::Mode::Exclusive), std::vector<quint64>{row});
    QVERIFY(second.lock(row + 1, LockFile::Mode::Exclusive)); // the next row is free

    second.close(); // frees only what went through it
    QCOMPARE(third.open(side, model), QString());
    QVERIFY(!third.lock(row, LockFile::Mode::Exclusive));
    QVERIFY(third.lock(row + 1, LockFile::Mode::Exclusive));
    first.unlock(row);
    QVERIFY(third.lock(row, LockFile::Mode::Exclusive));
}

// A shared lock beside another's cannot become exclusive; it is kept as it was, not lost.
void TestWindowsFiles::changeOfModeKeepsTheOldOneWhenRefused()
{
    QTemporaryDir folder;
    const QString model = folder.filePath("tbpersediaan.db"), side = folder.filePath("tbpersediaan.lck");
    QVERIFY(QFile(model).open(QIODevice::WriteOnly));
    LockFile first, second, third;
    QCOMPARE(first.open(side, model), QString());
    QCOMPARE(second.open(side, model), QString());
    QCOMPARE(third.open(side, model), QString());
    const quint64 byte = 7;
    QVERIFY(first.lock(byte, LockFile::Mode::Shared));
    QVERIFY(second.lock(byte, LockFile::Mode::Shared));
    QVERIFY(!first.lock(byte, LockFile::Mode::Exclusive));
    QVERIFY(!third.lock(byte, LockFile::Mode::Exclusive)); // both shared locks still stand
    second.close();
    QVERIFY(!third.lock(byte, LockFile::Mode::Exclusive)); // the first's too
    QVERIFY(first.lock(byte, LockFile::Mode::Exclusive));  // alone now, it may change
    QVERIFY(!third.lock(byte, LockFile::Mode::Shared));
}

void TestWindowsFiles::standardStreamsCarryTheFilesBytes()
{
    QTemporaryDir top;
    const QString tables = QDir(top.path()).filePath("tables"), file = QDir(top.path()).filePath("stock.csv");
    QCOMPARE(cli({"create", tables, "--demo"}).exitCode, 0);
    QCOMPARE(cli({"export", "stock", tables, file}).exitCode, 0);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const CliRun out = cli({"export", "stock", tables, "-"});
    QCOMPARE(out.exitCode, 0);
    QCOMPARE(out.out, written.readAll());
    const CliRun in = cli({"import", "stock", tables, "-"},
                          "Kode Barang,Nama Barang,Banyak Barang Masuk,Banyak Barang Keluar,Stock Akhir\r\n"
                          "X1,Kain,0,0,0\r\n");
    QCOMPARE(in.err, QString());
    QCOMPARE(in.exitCode, 0);
    const CliRun wrong = cli({"bogus"});
    QCOMPARE(wrong.err, QStringLiteral("inventory-cli: unknown command 'bogus'\nTry 'inventory-cli --help'.\n"));
}

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
