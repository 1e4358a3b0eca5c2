// The grid's row selection as ranges: selecting merges what overlaps or touches, a toggle
// splits a range, and rows coming or going move the ranges after them.
#include "RowSelection.h"

#include <QtTest>

// Plays short scripts on a fresh RowSelection and compares what is left, so one test body serves
// every case. Each data row pairs a script with the ranges it must end in, in order, and with the
// number of selected rows. Once the steps are done, the edges of the resulting ranges are probed
// with contains().
class TestRowSelection : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
};

void TestRowSelection::steps_data()
{
    // "sel A B", "tog R", "ins FIRST COUNT", "rem FIRST COUNT", separated by "; ".
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<qint64>("count");
    QTest::newRow("either order") << "sel 5 2"
                                  << "2-5" << qint64(4);
    QTest::newRow("touching ranges merge") << "sel 0 1; sel 4 5; sel 2 3"
                                           << "0-5" << qint64(6);
    QTest::newRow("overlapping ranges merge") << "sel 3 6; sel 0 4; sel 9 9"
                                              << "0-6,9-9" << qint64(8);
    // 0-9999999 holds 10000000 rows, so one fewer stays selected. The size calls for ranges, not
    // an entry per row.
    QTest::newRow("toggle splits") << "sel 0 9999999; tog 5"
                                   << "0-4,6-9999999" << qint64(9999999);
    // 3 and 5 stand apart until 4 joins them into 3-5; toggling 3 again trims the front, leaving
    // 4-5.
    QTest::newRow("toggle adds and takes out") << "tog 3; tog 5; tog 4; tog 3"
                                               << "4-5" << qint64(2);
    QTest::newRow("insert before moves") << "sel 2 3; ins 0 2"
                                         << "4-5" << qint64(2);
    // The new row 4 arrives unselected and pushes old rows 4 and 5 to 5 and 6.
    QTest::newRow("insert inside splits") << "sel 2 5; ins 4 1"
                                          << "2-3,5-6" << qint64(4);
    QTest::newRow("insert after stays") << "sel 2 3; ins 4 1"
                                        << "2-3" << qint64(2);
    QTest::newRow("remove inside shrinks") << "sel 2 5; rem 3 2"
                                           << "2-3" << qint64(2);
    // Removing row 2 moves 3-4 to 2-3, which now touches 0-1.
    QTest::newRow("remove between merges") << "sel 0 1; sel 3 4; rem 2 1"
                                           << "0-3" << qint64(4);
    QTest::newRow("remove all of one") << "sel 1 1; sel 4 6; rem 1 1"
                                       << "3-5" << qint64(3);
}

void TestRowSelection::steps()
{
    QFETCH(QString, steps);
    QFETCH(QString, ranges);
    QFETCH(qint64, count);
    RowSelection selection;
    for (const QString &step : steps.split(QStringLiteral("; "))) {
        const QStringList words = step.split(u' ');
        // "tog R" has no third word; value(2) then yields an empty string and b is 0, which toggle
        // ignores.
        const int a = words.value(1).toInt(), b = words.value(2).toInt();
        if (words[0] == "sel")
            selection.select(a, b);
        else if (words[0] == "tog")
            selection.toggle(a);
        else if (words[0] == "ins")
            selection.rowsInserted(a, b);
        else if (words[0] == "rem")
            selection.rowsRemoved(a, b);
        else
            QFAIL(qPrintable(step));
    }
    QStringList out;
    for (const RowSelection::Range &r : selection.ranges())
        out << QStringLiteral("%1-%2").arg(r.first).arg(r.last);
    QCOMPARE(out.join(u','), ranges);
    QCOMPARE(selection.count(), count);
    for (const RowSelection::Range &r : selection.ranges()) {
        QVERIFY(selection.contains(r.first) && selection.contains(r.last));
        // Unselected neighbours prove that touching ranges were merged. A range from row 0 asks
        // about row -1, which must simply be unselected.
        QVERIFY(!selection.contains(r.first - 1) && !selection.contains(r.last + 1));
    }
}

QTEST_APPLESS_MAIN(TestRowSelection)
#include "tst_rowselection.moc"
