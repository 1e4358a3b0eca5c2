// The texts the window words itself: the program's title, the failure text, the start-up
// failure box and its exit code, and quoting typed dates into the report statements.
#include "AppFixture.h"
#include "DateRangeSelection.h"
#include "FailureBox.h"
#include "FailureText.h"
#include "InventoryApplication.h"
#include "Program.h"
#include "ProgramTitle.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

// Checks the program's wording at two levels. Tables of sample strings go through programTitleOf,
// failureText, quotedValue and quotedSql, and each result is compared with the exact text
// expected. The failure tests raise real failures, one by starting the program on an incomplete
// table folder and one by throwing inside the running event loop, while a BoxAnswerer polls for
// the message box, records it and closes it. The tests share the application object and the
// working directory, so one that changes the directory must put it back.
class TestAppText : public QObject {
    Q_OBJECT
private slots:
    // QTest pairs these slots by name: the one ending in _data fills a table, then its namesake
    // runs once for each row. Renaming only one of a pair breaks the link.
    void programTitleFromFileName_data();
    void programTitleFromFileName();
    void failureTextPeriod_data();
    void failureTextPeriod();
    void quotedValueBoundedAndEscaped_data();
    void quotedValueBoundedAndEscaped();
    void quoting_data();
    void quoting();
    void startupFailure_data();
    void startupFailure();
    void runningFailureBox();
    void windowIcon();
};

void TestAppText::programTitleFromFileName_data()
{
    // QFETCH finds a column by this name and type, so both must match the variables in the test
    // below.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    // The first character keeps its case and the rest are lowered: "INVENTORY" gives "Inventory",
    // while "iNVENTORY" gives "inventory".
    QTest::newRow("upper case with extension") << "INVENTORY.EXE" << "Inventory";
    QTest::newRow("directory dropped") << "/usr/local/bin/inventory" << "inventory";
    QTest::newRow("cut at the first dot") << "Stock.Main.exe" << "Stock";
    QTest::newRow("mixed case") << "iNVENTORY" << "inventory";
}

void TestAppText::programTitleFromFileName()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QCOMPARE(programTitleOf(file), title);
}

void TestAppText::failureTextPeriod_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows that gain a full stop end in a character that sorts after '.' in ASCII. The
    // unchanged ones end in '.' itself, in one that sorts before it, or are empty.
    QTest::newRow("letter") << "Dataset not in edit or insert mode" << "Dataset not in edit or insert mode.";
    QTest::newRow("digit") << "error 7" << "error 7.";
    QTest::newRow("colon") << "line:" << "line:.";
    QTest::newRow("question mark") << "why?" << "why?.";
    QTest::newRow("closing bracket") << "[x]" << "[x].";
    QTest::newRow("full stop") << "done." << "done.";
    QTest::newRow("quotation mark") << "'abc' is not a valid floating point value for field 'Harga'"
                                    << "'abc' is not a valid floating point value for field 'Harga'";
    QTest::newRow("closing parenthesis") << "(x)" << "(x)";
    QTest::newRow("space") << "x " << "x ";
    QTest::newRow("empty") << "" << "";
}

void TestAppText::failureTextPeriod()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(failureText(message), shown);
}

void TestAppText::quotedValueBoundedAndEscaped_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    const QString forty = QString(40, u'x');
    QTest::newRow("plain") << "Kain Blacu" << "Kain Blacu";
    QTest::newRow("forty characters kept") << forty << forty;
    // 42 characters go in; the first 40 come out, followed by the ellipsis, which is not counted
    // in the forty.
    QTest::newRow("longer cut with an ellipsis") << forty + "yz" << forty + u'\u2026';
    QTest::newRow("100,000 characters") << QString(100000, u'7') << QString(40, u'7') + u'\u2026';
    QTest::newRow("terminal escape and bell") << "\x1b[2J\x1b]0;owned\x07" << "\\x1b[2J\\x1b]0;owned\\x07";
    // The NUL is added as a QChar because a plain string literal would be read only up to it.
    QTest::newRow("NUL, DEL, C1, line breaks")
        << QString("a") + QChar(0) + "b\x7f\r\n" + QChar(0x9b) << "a\\x00b\\x7f\\x0d\\x0a\\x9b";
    // A character beyond the first plane counts once and is never split by the cut.
    QTest::newRow("emoji at the cut") << QString(39, u'x') + "\U0001F600\U0001F600"
                                      << QString(39, u'x') + "\U0001F600\u2026";
    QTest::newRow("accents and CJK kept") << "Sutra ünü 布" << "Sutra ünü 布";
}

void TestAppText::quotedValueBoundedAndEscaped()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(quotedValue(value), shown);
}

void TestAppText::quoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "01/12/2026" << "'01/12/2026'";
    QTest::newRow("starting text") << "Tanggal" << "'Tanggal'";
    QTest::newRow("empty") << "" << "''";
    // Each inner quote becomes two, so the single one gives two and the pair gives four, inside
    // the outer quotes.
    QTest::newRow("inner quotes doubled") << "a'b''c" << "'a''b''''c'";
    QTest::newRow("spaces kept") << " 1/1/26 " << "' 1/1/26 '";
}

void TestAppText::quoting()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(quotedSql(text), quoted);
}

void TestAppText::startupFailure_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("stock table") << "tbpersediaan.db";
    QTest::newRow("last table") << "tbpengeluaran_.db";
}

// A folder without one of the table files: no window, the "Application Error" box, exit code 1.
void TestAppText::startupFailure()
{
    QFETCH(QString, missing);
    TestTables folder;
    // If the removal failed the folder would still be complete, and the start would not fail as
    // the test needs.
    QVERIFY(QFile::remove(folder.path() + u'/' + missing));
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    BoxAnswerer answerer;
    bool windowShown = false;
    answerer.onBox = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            windowShown = windowShown || (w->inherits("TForm1") && w->isVisible());
    };
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit); // a wrongly started loop still ends
    const int code = runProgram(*qApp);
    // Restored before the checks, because a failing QCOMPARE returns from the function at once.
    QDir::setCurrent(before);

    QCOMPARE(code, 1);
    QCOMPARE(answerer.captions, QStringList{QStringLiteral("Application Error")});
    const QStringList lines = answerer.texts.value(0).split(u'\n');
    // Guards the indexing below: lines[0] and lines[1] are reached only when both exist.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(QRegularExpression(QStringLiteral("^Exception \\S+ in module \\S+ at [0-9A-F]{8}\\.$"))
                 .match(lines[0]).hasMatch(), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(QFileInfo(missing).baseName(), Qt::CaseInsensitive), qPrintable(lines[1]));
    // These are endings failureText leaves: a full stop, or a quotation mark or parenthesis, after
    // which it adds none.
    QVERIFY(lines[1].endsWith(u'.') || lines[1].endsWith(u'\'') || lines[1].endsWith(u')'));
    QVERIFY(!windowShown);
}

// While the program runs a failure is shown under the program's title, with the failure text;
// a silent abort shows nothing.
void TestAppText::runningFailureBox()
{
    BoxAnswerer answerer;
    // The exception leaves the timer's callback, so the test depends on the application object
    // from APP_TEST_MAIN to catch it and show the box.
    QTimer::singleShot(0, [] { throw StoreError(QStringLiteral("TPersedian: No index currently active")); });
    QTimer::singleShot(0, [] { throw SilentAbort(); });
    bool both = false; // timers of one timeout fire in the order they were set: both were handled
    QTimer::singleShot(0, [&both] { both = true; });
    QTRY_VERIFY(both);
    // Waits rather than compares once, since the answerer records a box only at its next 10 ms
    // poll.
    QTRY_COMPARE(answerer.texts.size(), 1);
    QCOMPARE(answerer.captions, QStringList{programTitle()});
    QCOMPARE(answerer.texts, QStringList{QStringLiteral("TPersedian: No index currently active.")});
}

// Every window carries the program's icon, at each size the package installs.
void TestAppText::windowIcon()
{
    // No icon is set on this widget, so windowIcon() falls back to the application's.
    QWidget window;
    QList<QSize> sizes;
    for (int side : {16, 32, 48, 64, 128, 256})
        sizes << QSize(side, side);
    QList<QSize> shown = window.windowIcon().availableSizes();
    // Sorted by width to match the ascending list above; a missing or an extra size then fails the
    // comparison.
    std::sort(shown.begin(), shown.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(shown, sizes);
}

APP_TEST_MAIN(TestAppText)
#include "tst_apptext.moc"
