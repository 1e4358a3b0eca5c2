// The data grid and the record navigator on a small table: what each key sequence leaves in
// the table, the indicator, typing limits, delete confirmation, clicks, the rows that keys and
// clicks select, leaving the grid, and the navigator's enabling, keys and delete.
#include "AppFixture.h"
#include "DataSetModel.h"
#include "InventoryApplication.h"
#include "Program.h"
#include "TDBGrid.h"
#include "TDBNavigator.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// Columns 2 and 3 are left blank on purpose: column 2 takes a date, column 3 a number, and the
// tests type into them or sample their empty background. Changing the codes or the row count here
// breaks the expected values of most tests below, since this is the default table.
const QList<QStringList> threeRows = {{"A", "Aa", "", ""}, {"B", "Bb", "", ""}, {"C", "Cc", "", ""}};

// A window with a grid and a navigator on the issue entry table, and an edit box to leave to.
struct Controls {
    // Declared before the store so that it is destroyed after it: members go in reverse order, and
    // the table files must outlast the store that has them open.
    TestTables folder;
    std::unique_ptr<InventoryStore> store;
    std::unique_ptr<QWidget> window;
    // These three are plain pointers because the window owns the widgets: adding them to its
    // layout makes them its children, and they die with it. They must not be deleted separately.
    TDBGrid *grid = nullptr;
    TDBNavigator *navigator = nullptr;
    QLineEdit *other = nullptr;

    explicit Controls(const QList<QStringList> &rows = threeRows)
    {
        // With no rows nothing is written, and the table starts out empty. Rows have to be in the
        // folder before the store is created on its location and opened.
        if (!rows.isEmpty())
            folder.addRows(&InventoryStore::TPengeluaran_, rows);
        store = std::make_unique<InventoryStore>(folder.location());
        store->open();
        window = std::make_unique<QWidget>();
        // Page keys and the model's window depend on how many rows fit, so the font and the window
        // size are fixed here instead of being taken from the desktop.
        window->setFont(QFont(QStringLiteral("Liberation Sans"), 11));
        auto *layout = new QVBoxLayout(window.get());
        grid = new TDBGrid(store->DsPengeluaran_);
        navigator = new TDBNavigator(store->DsPengeluaran_);
        navigator->setFixedSize(240, 25);
        other = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(navigator);
        layout->addWidget(other);
        window->resize(500, 300);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keys are sent to the application's focus widget, and there is none without an active
        // window. A timeout only warns, because tests that work directly on the table can still
        // pass.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the test window did not become active; key tests may miss their target");
        // The first key played must reach the grid, so it gets the focus last, once all the
        // widgets are in place.
        grid->setFocus();
    }
    ~Controls()
    {
        window.reset(); // the controls go before the store they show
    }
    TDataSet &table() const { return store->TPengeluaran_; }

    // Column 0 of every display row, joined by ",".
    QString codes() const
    {
        // A pending new row with no code yet adds an empty piece, so "A,B,C," is three rows and a
        // blank one at the end, and ",A,B,C" has the blank one in front. An empty table and a
        // table of one blank row both give an empty string, so tests on an empty table check the
        // row count as well.
        QStringList out;
        for (int r = 0; r < table().displayRowCount(); ++r)
            out << table().displayText(r, 0);
        return out.join(u',');
    }
    QString currentMark() const
    {
        // The display row is used directly as the model's section. That holds only while the
        // model's window starts at row 0, as it does for the small tables where this is called.
        return grid->model()->headerData(table().currentDisplayRow(), Qt::Vertical).toString();
    }
};

QWidget *focused(QWidget *fallback)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
}

// Plays keys (written as `playKeys` reads them), each to whatever has the focus by then.
void play(QWidget *grid, const QString &keys)
{
    // The target is looked up again for every key, since the first typed character opens a cell
    // editor that takes the focus and the next ones belong to it. Keys with text go by their first
    // character as Latin-1, so other characters cannot be played.
    playKeys(keys, [grid](Qt::Key key, Qt::KeyboardModifiers mods, const QString &text) {
        if (text.isEmpty())
            QTest::keyClick(focused(grid), key, mods);
        else
            QTest::keyClick(focused(grid), text.at(0).toLatin1(), mods);
    });
}

// The grid's selected rows as "first-last" ranges joined by ",".
QString selectedRanges(const TDBGrid &grid)
{
    // A single selected row comes out with equal ends, so rows 0, 2 and 4 picked one by one read
    // "0-0,2-2,4-4". No selection gives an empty string.
    QStringList out;
    for (const RowSelection::Range &r : grid.rowSelection().ranges())
        out << QStringLiteral("%1-%2").arg(r.first).arg(r.last);
    return out.join(u',');
}

QString stateLetter(DataSetState state)
{
    // There is no default label, so a compiler can warn when a new state is not handled. An
    // inactive table leaves the switch and gives "-".
    switch (state) {
    case DataSetState::Browse: return QStringLiteral("B");
    case DataSetState::Edit: return QStringLiteral("E");
    case DataSetState::Insert: return QStringLiteral("I");
    case DataSetState::Inactive: break;
    }
    return QStringLiteral("-");
}

} // namespace

// QtTest runs each private slot as a test, and a slot named like another with "_data" appended
// supplies its rows. Every test builds its own store and widgets, so none relies on what an
// earlier one left. The class is declared in a .cpp file, which is why the moc output is included
// at the end.
class TestDataControls : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void doubleCellTakesNumberCharactersOnly();
    void typingIntoEmptyTableInserts();
    void readOnlyRefusesTyping();
    void ctrlDeleteAsks_data();
    void ctrlDeleteAsks();
    void clickMakesRowCurrent();
    void selectRows_data();
    void selectRows();
    void selectedRowsShowSelected();
    void leavingWritesWithoutPosting();
    void leavingDropsUntouchedNewRow();
    void leavingWithRefusedTextReports();
    void tableMovesGrid();
    void titlesShowWhole_data();
    void titlesShowWhole();
    void usableBeforeTheCount();
    void windowFollowsEveryChange_data();
    void windowFollowsEveryChange();
    void navigatorEnabling_data();
    void navigatorEnabling();
    void navigatorKeysAndDelete();
};

// Each row starts from the three default records with row 0, column 0 current. The row and column
// are where the cursor must end, the state is a letter from stateLetter, and the mark is the
// indicator's text for the current row.
void TestDataControls::keys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("codes"); // column 0 of every display row afterwards
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("mark");
    const QString arrow = DataSetModel::markText(int(RowMark::Current));
    const QString editing = DataSetModel::markText(int(RowMark::Editing));
    const QString inserting = DataSetModel::markText(int(RowMark::Inserting));

    QTest::newRow("down") << "Down" << "A,B,C" << 1 << 0 << "B" << arrow;
    QTest::newRow("up on the first row") << "Up" << "A,B,C" << 0 << 0 << "B" << arrow;
    QTest::newRow("down on the last row appends") << "C-End Down" << "A,B,C," << 3 << 0 << "I" << inserting;
    // Moving off a new row in which nothing was typed cancels it instead of posting a blank
    // record, so the table is back to three rows and the cursor is on C, row 2.
    QTest::newRow("up drops an untouched new row") << "C-End Down Up" << "A,B,C" << 2 << 0 << "B" << arrow;
    QTest::newRow("down on an untouched new row at the end") << "C-End Down Down"
                                                             << "A,B,C," << 3 << 0 << "I" << inserting;
    // Once something is typed the same Up posts: D is written as row 3 and the cursor goes to row
    // 2. Compare the untouched case above, where the row vanishes.
    QTest::newRow("typed new row posted by up") << "C-End Down 'D' Up" << "A,B,C,D" << 2 << 0 << "B" << arrow;
    // Down makes B current at row 1, and Ins puts the blank row there, pushing B to row 2.
    QTest::newRow("insert before the current row") << "Down Ins" << "A,,B,C" << 1 << 0 << "I" << inserting;
    // Dropping the blank row at 1 brings B back to row 1, so Down ends there and does not go on to
    // C.
    QTest::newRow("down drops an untouched inserted row") << "Down Ins Down" << "A,B,C" << 1 << 0 << "B" << arrow;
    // The Z is still only in the cell editor, so column 0 reads A although the table is already in
    // edit.
    QTest::newRow("typing puts the row in edit") << "'Z'" << "A,B,C" << 0 << 0 << "E" << editing;
    // Enter moves the text from the editor to the field but does not post, hence the state stays
    // E. Posting takes a move to another row, as in the next case.
    QTest::newRow("enter writes the field") << "'Z' Enter" << "Z,B,C" << 0 << 0 << "E" << editing;
    QTest::newRow("down posts the edit") << "'Z' Down" << "Z,B,C" << 1 << 0 << "B" << arrow;
    // Escape works in two stages: the first takes back the editor's text and leaves the record in
    // edit, so this Enter writes A unchanged. The second, in the next case, cancels the record
    // edit.
    QTest::newRow("esc undoes the editor text") << "'Z' Esc Enter" << "A,B,C" << 0 << 0 << "E" << editing;
    QTest::newRow("esc twice drops the edit") << "'Z' Esc Esc" << "A,B,C" << 0 << 0 << "B" << arrow;
    QTest::newRow("esc after enter drops the edit") << "'Z' Enter Esc" << "A,B,C" << 0 << 0 << "B" << arrow;
    QTest::newRow("esc removes a typed new row") << "Down Ins 'X' Enter Esc" << "A,B,C" << 1 << 0 << "B" << arrow;
    // The field holds five characters, so F and G are not taken.
    QTest::newRow("text field takes its size") << "'ABCDEFG' Enter" << "ABCDE,B,C" << 0 << 0 << "E" << editing;
    QTest::newRow("f2 opens the editor") << "F2 'Q' Enter" << "Q,B,C" << 0 << 0 << "E" << editing;
    QTest::newRow("tab") << "Tab" << "A,B,C" << 0 << 1 << "B" << arrow;
    QTest::newRow("tab past the last column") << "End Tab" << "A,B,C" << 1 << 0 << "B" << arrow;
    // Going back from row 1, column 0 wraps to the last column of the row above, which is row 0,
    // column 3.
    QTest::newRow("shift tab before the first column") << "Down Backtab" << "A,B,C" << 0 << 3 << "B" << arrow;
    // From the last column of the last row Tab would wrap to a row that does not exist, so it
    // appends one, just as Down does there.
    QTest::newRow("tab at the end appends") << "C-End End Tab" << "A,B,C," << 3 << 0 << "I" << inserting;
    QTest::newRow("tab writes the editor") << "'Z' Tab" << "Z,B,C" << 0 << 1 << "E" << editing;
    QTest::newRow("end and home") << "End Home" << "A,B,C" << 0 << 0 << "B" << arrow;
    QTest::newRow("left and right") << "Right Right Left" << "A,B,C" << 0 << 1 << "B" << arrow;
    QTest::newRow("left on the first column") << "Left" << "A,B,C" << 0 << 0 << "B" << arrow;
    QTest::newRow("ctrl end") << "C-End" << "A,B,C" << 2 << 0 << "B" << arrow;
    QTest::newRow("ctrl home") << "C-End C-Home" << "A,B,C" << 0 << 0 << "B" << arrow;
    // All three rows fit in the grid, so one page reaches the last row.
    QTest::newRow("page down") << "PgDn" << "A,B,C" << 2 << 0 << "B" << arrow;
    QTest::newRow("page up") << "C-End PgUp" << "A,B,C" << 0 << 0 << "B" << arrow;
}

void TestDataControls::keys()
{
    QFETCH(QString, keys);
    QFETCH(QString, codes);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, state);
    QFETCH(QString, mark);
    Controls c;
    // The tester watches the model throughout the key sequence and fails the test on an
    // inconsistent signal or index, even where the end result would be right.
    QAbstractItemModelTester tester(c.grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    play(c.grid, keys);
    QCOMPARE(c.codes(), codes);
    QCOMPARE(c.table().currentDisplayRow(), row);
    QCOMPARE(c.grid->currentColumn(), column);
    QCOMPARE(stateLetter(c.table().state()), state);
    QCOMPARE(c.currentMark(), mark);
    QCOMPARE(c.grid->model()->rowCount(), c.table().displayRowCount());
    // The view keeps its own current index beside the table's current row. Both are compared,
    // because one could move without the other.
    QCOMPARE(c.grid->currentIndex(), c.grid->model()->index(row, column));
}

void TestDataControls::doubleCellTakesNumberCharactersOnly()
{
    Controls c;
    // End goes to the number column, where the x is refused as it is typed, leaving "12" for Enter
    // to write. The field is checked before posting, and the displayed text again after Down has
    // posted the row.
    play(c.grid, "End '12x' Enter");
    QCOMPARE(c.store->TPengeluaran_BanyakBarangKeluar->text(), QStringLiteral("12"));
    play(c.grid, "Down");
    QCOMPARE(c.table().displayText(0, 3), QStringLiteral("12"));
}

void TestDataControls::typingIntoEmptyTableInserts()
{
    Controls c(QList<QStringList>{});
    QCOMPARE(c.grid->model()->rowCount(), 0);
    // Typing into a table with no rows starts an insert. Down then posts K and, being on the last
    // row, appends another blank row: the grid shows "K," while the file holds K alone, because
    // the blank row is still pending.
    play(c.grid, "'K' Down");
    QCOMPARE(c.codes(), QStringLiteral("K,"));
    QCOMPARE(c.table().state(), DataSetState::Insert);
    QCOMPARE(c.folder.rows(&InventoryStore::TPengeluaran_), QStringList{"K|||"});
}

void TestDataControls::readOnlyRefusesTyping()
{
    Controls c;
    // The flag makes the code column read-only while the name column stays editable, so the same
    // keys can be tried on both.
    c.grid->setColumns({{c.store->TPengeluaran_KodeBarang, true}, {c.store->TPengeluaran_NamaBarang}});
    play(c.grid, "'Z' F2");
    QCOMPARE(c.table().state(), DataSetState::Browse);
    QVERIFY(!c.grid->isEditorOpen());
    play(c.grid, "Right 'Z' Enter");
    QCOMPARE(c.table().displayText(0, 1), QStringLiteral("Z"));
    // The name edit is cancelled first, so that the read-only check starts from a table in browse
    // and the original rows.
    play(c.grid, "Esc Esc");
    c.grid->setReadOnly(true);
    // These are the ways keys could change the table: typing into a cell, appending with Down on
    // the last row, and inserting. A read-only grid must refuse all of them.
    play(c.grid, "'Y' C-End Down Ins");
    QCOMPARE(c.codes(), QStringLiteral("A,B,C"));
    QCOMPARE(c.table().state(), DataSetState::Browse);
}

void TestDataControls::ctrlDeleteAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("codes");
    QTest::newRow("OK deletes") << int(QMessageBox::Ok) << "A,C";
    QTest::newRow("Cancel keeps") << int(QMessageBox::Cancel) << "A,B,C";
}

void TestDataControls::ctrlDeleteAsks()
{
    QFETCH(int, answer);
    QFETCH(QString, codes);
    Controls c;
    // The answerer has to exist before the keys are played, because the confirmation comes up and
    // is answered while Ctrl+Del is still being handled.
    BoxAnswerer answerer{QMessageBox::StandardButton(answer)};
    play(c.grid, "Down C-Del");
    QCOMPARE(answerer.captions, QStringList{"Confirm"});
    QCOMPARE(answerer.texts, QStringList{"Delete record?"});
    QCOMPARE(c.codes(), codes);
    // The file is checked too, not just the display. A list of codes has one comma fewer than
    // rows, so "A,C" stands for 2 records.
    QCOMPARE(c.folder.rows(&InventoryStore::TPengeluaran_).size(), codes.count(u',') + 1);
}

void TestDataControls::clickMakesRowCurrent()
{
    Controls c;
    // The rectangle is asked for at each call, since inserting or dropping a row changes which
    // record lies at a given place.
    auto cellCentre = [&](int row, int column) {
        return c.grid->visualRect(c.grid->model()->index(row, column)).center();
    };
    QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    QCOMPARE(c.table().currentDisplayRow(), 2);
    QCOMPARE(c.grid->currentColumn(), 1);
    // An untouched new row above the clicked one is dropped; the click lands on the row it aimed at.
    play(c.grid, "C-Home Ins");
    QCOMPARE(c.codes(), QStringLiteral(",A,B,C"));
    QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    QCOMPARE(c.codes(), QStringLiteral("A,B,C"));
    // B was at display row 2 when clicked and is at row 1 once the blank row is gone. The check
    // therefore goes by the code and not by the row number.
    QCOMPARE(c.table().displayText(c.table().currentDisplayRow(), 0), QStringLiteral("B"));
}

// Shift with a move and Shift+click select the rows from the anchor to the new current row,
// Ctrl+click adds or takes out one row, Ctrl+A selects them all; a move without them, Esc or
// rows read again end the selection, while moves between columns and typing keep it.
void TestDataControls::selectRows_data()
{
    // Each case starts on row 0 of a table of six records, rows 0 to 5. Actions are split at
    // spaces, so a quoted text in them cannot contain one.
    QTest::addColumn<QString>("actions"); // keys as play() reads them, and "click:ROW", "S-click:ROW", "C-click:ROW"
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("row");
    QTest::newRow("shift down") << "S-Down S-Down"
                                << "0-2" << 2;
    QTest::newRow("shift up takes back") << "S-Down S-Down S-Up"
                                         << "0-1" << 1;
    // The anchor is row 2. The selection grows to 2-3, shrinks to row 2 alone, then turns over and
    // grows upwards to 0-2, the anchor staying in it throughout.
    QTest::newRow("back past the anchor") << "Down Down S-Down S-Up S-Up S-Up"
                                          << "0-2" << 0;
    QTest::newRow("a plain move ends it") << "S-Down Down"
                                          << "" << 2;
    QTest::newRow("columns and typing keep it") << "S-Down Right Tab Left 'Q'"
                                                << "0-1" << 1;
    // Ctrl+End anchors at row 5; S-Up gives 4-5 and S-Down returns to 5-5. The last S-Down has
    // nowhere to go and, unlike a plain Down, must not append a row.
    QTest::newRow("shift down on the last row appends none") << "C-End S-Up S-Down S-Down"
                                                             << "5-5" << 5;
    QTest::newRow("shift down posts the edit") << "'Z' S-Down"
                                               << "0-1" << 1;
    QTest::newRow("ctrl shift end") << "Down C-S-End"
                                    << "1-5" << 5;
    QTest::newRow("ctrl shift home") << "C-End Up C-S-Home"
                                     << "0-4" << 0;
    QTest::newRow("shift page down") << "Down S-PgDn"
                                     << "1-5" << 5;
    QTest::newRow("shift page up") << "C-End S-PgUp"
                                   << "0-5" << 0;
    QTest::newRow("ctrl a") << "Down Down C-a"
                            << "0-5" << 2;
    QTest::newRow("ctrl a, then a move") << "C-a Down"
                                         << "" << 1;
    QTest::newRow("esc") << "S-Down Esc"
                         << "" << 1;
    QTest::newRow("insert ends it") << "S-Down Ins"
                                    << "" << 1;
    QTest::newRow("shift click") << "Down S-click:4"
                                 << "1-4" << 4;
    QTest::newRow("shift click upwards") << "click:4 S-click:1"
                                         << "1-4" << 1;
    QTest::newRow("shift click, then shift down") << "click:1 S-click:3 S-Down"
                                                  << "1-4" << 4;
    // Row 0 was current before the first Ctrl+click, and it counts as selected from then on, which
    // is why 0-0 is in the result although it was never clicked.
    QTest::newRow("ctrl click adds") << "C-click:2 C-click:4"
                                     << "0-0,2-2,4-4" << 4;
    // The clicked row becomes current even though the click takes it out of the selection, so row
    // 3 is current between 0-2 and 4-5.
    QTest::newRow("ctrl click takes out") << "C-a C-click:3"
                                          << "0-2,4-5" << 3;
    // The Ctrl+click moves the anchor to row 2, and the Shift+click replaces the whole selection
    // with the range from there. Row 0, selected after the first click, is gone.
    QTest::newRow("shift click from a ctrl click") << "C-click:2 S-click:4"
                                                   << "2-4" << 4;
    QTest::newRow("ctrl click drops an untouched new row") << "C-End Down C-click:2"
                                                           << "2-2" << 2;
}

void TestDataControls::selectRows()
{
    QFETCH(QString, actions);
    QFETCH(QString, selected);
    QFETCH(int, row);
    QList<QStringList> rows;
    for (const QString code : {"A", "B", "C", "D", "E", "F"})
        rows << QStringList{code, "", "", ""};
    Controls c(rows);
    for (const QString &action : actions.split(u' ')) {
        // This matches the prefixed forms as well. Key actions such as "C-a" share a prefix with
        // them but lack "click:", so they go to play.
        if (!action.contains(QStringLiteral("click:"))) {
            play(c.grid, action);
            continue;
        }
        const Qt::KeyboardModifiers mods = action.startsWith(QStringLiteral("S-"))   ? Qt::ShiftModifier
                                           : action.startsWith(QStringLiteral("C-")) ? Qt::ControlModifier
                                                                                     : Qt::NoModifier;
        // The row is the number after the colon. Column 1 is clicked, and its place is looked up
        // only now, after the earlier actions have had their effect.
        const QPoint at = c.grid->visualRect(c.grid->model()->index(action.section(u':', 1).toInt(), 1)).center();
        QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, mods, at);
    }
    QCOMPARE(selectedRanges(*c.grid), selected);
    QCOMPARE(c.table().currentDisplayRow(), row);
    // Rows read again (another copy's commit, a refresh) may be any others.
    c.table().refresh();
    QCOMPARE(selectedRanges(*c.grid), QString());
}

// The grid paints the selected rows in the highlight colour, the others as before.
void TestDataControls::selectedRowsShowSelected()
{
    Controls c;
    const QColor highlight = c.grid->palette().color(QPalette::Active, QPalette::Highlight);
    auto colourOf = [&](int row) {
        // An empty cell's middle, beside the current cell's column.
        const QPoint at = c.grid->visualRect(c.grid->model()->index(row, 2)).center();
        // The grabbed image is in device pixels while the point is in logical ones, so the point
        // is scaled by the pixel ratio. Without that the wrong cell would be sampled on a scaled
        // display.
        return c.grid->viewport()->grab().toImage().pixelColor(at * c.grid->devicePixelRatioF());
    };
    QVERIFY(colourOf(0) != highlight);
    play(c.grid, "S-Down");
    QCOMPARE(colourOf(0), highlight);
    QCOMPARE(colourOf(1), highlight);
    QVERIFY(colourOf(2) != highlight);
    play(c.grid, "Down");
    QVERIFY(colourOf(0) != highlight);
}

void TestDataControls::leavingWritesWithoutPosting()
{
    Controls c;
    play(c.grid, "'Z'");
    // Leaving closes the editor and writes its text to the field, but posting is left to the user.
    // So the display shows Z, the table stays in edit, and the file still has A.
    c.other->setFocus(Qt::TabFocusReason);
    QVERIFY(!c.grid->isEditorOpen());
    QCOMPARE(c.table().state(), DataSetState::Edit);
    QCOMPARE(c.table().displayText(0, 0), QStringLiteral("Z"));
    QCOMPARE(c.folder.rows(&InventoryStore::TPengeluaran_).value(0), QStringLiteral("A|Aa||"));
}

void TestDataControls::leavingDropsUntouchedNewRow()
{
    Controls c;
    play(c.grid, "C-End Down");
    c.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(c.codes(), QStringLiteral("A,B,C"));
    QCOMPARE(c.table().state(), DataSetState::Browse);
}

// A refused text is reported when the grid is left; the row stays pending with the text in
// the editor, and the focus comes back to the grid.
void TestDataControls::leavingWithRefusedTextReports()
{
    Controls c;
    BoxAnswerer answerer;
    // Two moves to the right reach the date column. The text has the form of a date but names a
    // day that does not exist, so it is refused only when it is to be written.
    play(c.grid, "Right Right '31/02/2026'");
    QTest::mouseClick(c.other, Qt::LeftButton);
    QTRY_COMPARE(answerer.texts.size(), 1);
    QCOMPARE(answerer.texts[0], QStringLiteral("'31/02/2026' is not a valid date."));
    QCOMPARE(c.table().state(), DataSetState::Edit);
    QApplication::setActiveWindow(c.window.get()); // the window manager's part, offscreen
    QTRY_COMPARE(QApplication::focusWidget(), c.grid->cellEditor());
    QCOMPARE(c.grid->cellEditor()->text(), QStringLiteral("31/02/2026"));
}

void TestDataControls::tableMovesGrid()
{
    Controls c;
    // The move is made on the table and not through the grid, so this checks that the grid follows
    // and that the indicator leaves row 0.
    c.table().last();
    QTRY_COMPARE(c.grid->currentIndex().row(), 2); // at the next turn of the event loop
    QCOMPARE(c.currentMark(), DataSetModel::markText(int(RowMark::Current)));
    QCOMPARE(c.grid->model()->headerData(0, Qt::Vertical).toString(), QString());
}

// A grid on a table of files longer than a screen shows its first rows and takes keys before the
// table is counted apart (here however short its file; the server keeps its count itself), its
// scroll bar over the rows read so far; once counted, the scroll bar spans the table and Ctrl+End
// reaches its last row.
void TestDataControls::usableBeforeTheCount()
{
    // The Controls fixture is not used here, because it waits for its window to become active.
    // That wait runs the event loop, and the count could arrive before the first checks.
    QList<QStringList> rows;
    for (int i = 0; i < 300; ++i)
        rows << QStringList{QString("K%1").arg(i, 3, 10, QChar(u'0')), "", "", ""};
    TestTables folder;
    folder.addRows(&InventoryStore::TPengeluaran_, rows);
    StoreLocation at = folder.location();
    at.countApartFromBytes = 0;
    InventoryStore store(at);
    store.open();
    TDataSet &table = store.TPengeluaran_;
    const bool counted = TestStore::onServer();
    TDBGrid grid(store.DsPengeluaran_);
    grid.setFont(QFont(QStringLiteral("Liberation Sans"), 11));
    grid.resize(500, 300);
    grid.show();
    // Painted without a turn of the event loop, which would let the count arrive.
    const QImage first = grid.grab().toImage();
    QVERIFY(!first.isNull());
    QCOMPARE(table.rowsCounted(), counted);
    QCOMPARE(grid.dataModel()->index(0, 0).data().toString(), QString("K000"));
    QScrollBar *bar = grid.verticalScrollBar();
    // The scroll bar counts in rows, so its page step is the number of rows shown and its maximum
    // is the rows known minus that number.
    const int shown = bar->pageStep();
    QVERIFY(shown > 1 && shown < 20);
    QVERIFY(counted ? table.displayRowsSoFar() == 300 : table.displayRowsSoFar() < 300);
    QCOMPARE(bar->maximum(), table.displayRowsSoFar() - shown);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    // Down goes to row 1, and Page Down moves on by the rows shown. With 10 shown, that is row 11
    // and code K011.
    QCOMPARE(table.currentDisplayRow(), 1 + shown);
    QCOMPARE(grid.currentIndex().data().toString(), QString("K%1").arg(1 + shown, 3, 10, QChar(u'0')));
    QCOMPARE(table.rowsCounted(), counted);

    // Waiting here runs the event loop, which lets the count finish. From then on the scroll bar's
    // range comes from all 300 rows.
    QTRY_VERIFY(table.rowsCounted());
    QCOMPARE(bar->maximum(), 300 - shown);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(table.currentDisplayRow(), 299);
    QCOMPARE(grid.currentIndex().data().toString(), QString("K299"));
    QCOMPARE(bar->value(), 300 - shown);
}

void TestDataControls::titlesShowWhole_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << "Fusion";
    QTest::newRow("Windows") << "Windows"; // the title margins of Windows' own styles
}

// Every column's title shows whole within it, whatever margins the style gives titles.
void TestDataControls::titlesShowWhole()
{
    QFETCH(QString, style);
    // Restores the earlier style when the scope ends, also when a failed check returns early. It
    // is declared before the controls, so they are destroyed before the style is changed back.
    struct StyleFor {
        const QString before = QApplication::style()->name();
        explicit StyleFor(const QString &style) { QApplication::setStyle(style); }
        ~StyleFor() { QApplication::setStyle(before); }
    } styled(style);
    Controls c;
    QHeaderView *titles = c.grid->horizontalHeader();
    for (int column = 0; column < c.grid->model()->columnCount(); ++column) {
        QStyleOptionHeader option;
        option.initFrom(titles);
        option.state |= QStyle::State_Horizontal;
        option.rect = QRect(0, 0, titles->sectionSize(column), titles->height());
        option.text = c.grid->model()->headerData(column, Qt::Horizontal).toString();
        // The style is asked for the rectangle it leaves to the text within a section of this
        // size. Comparing that with the text's width, and not the whole section's, takes the
        // style's margins into account.
        const QRect label = titles->style()->subElementRect(QStyle::SE_HeaderLabel, &option, titles);
        QVERIFY2(label.width() >= titles->fontMetrics().horizontalAdvance(option.text), qPrintable(option.text));
    }
}

// The grid's model shows a window of a table far longer than the grid: whatever the table
// does, the window's rows are the table's rows at its place, the model's signals are sound, the
// view keeps a header section per window row only, and the grid ends on the current row. A row
// added or taken away above the window leaves the window showing the rows it showed.
void TestDataControls::windowFollowsEveryChange_data()
{
    // Steps are separated by "; " and run in order against 60 records, K00 to K59, in a grid that
    // shows fewer than 30. The "to" step moves the table's current row, while "scroll" moves only
    // the window, so together they put the current row above, inside or below it.
    QTest::addColumn<QString>("steps"); // "to N", "ins CODE", "app CODE", "post", "cancel", "del",
                                        // "refresh", "last", "scroll N" (the scroll bar to N),
                                        // "font N" (the grid's font to N pixels: its titles and
                                        // rows change height, and the view lays itself out anew)
    QTest::newRow("insert in the window, post: the row goes to the end") << "to 5; ins K055; post";
    QTest::newRow("insert below the window, post") << "to 40; scroll 0; ins K405; post";
    QTest::newRow("insert above the window, cancel") << "to 5; scroll 30; ins K055; cancel";
    QTest::newRow("append at the end, cancel") << "last; app K999; cancel";
    QTest::newRow("append, post") << "last; app K999; post";
    QTest::newRow("delete in the window") << "to 30; scroll 25; del; del";
    QTest::newRow("delete above the window") << "to 5; scroll 30; del";
    QTest::newRow("delete at the end: the window runs short") << "last; scroll 55; del; del; del";
    QTest::newRow("refresh") << "to 50; refresh";
    QTest::newRow("scroll away, then move") << "scroll 40; to 2";
    QTest::newRow("a larger font at the end") << "last; font 16";
    QTest::newRow("a smaller font in the middle") << "to 30; font 9";
}

void TestDataControls::windowFollowsEveryChange()
{
    QFETCH(QString, steps);
    QList<QStringList> rows;
    for (int i = 0; i < 60; ++i)
        rows << QStringList{QString("K%1").arg(i, 2, 10, QChar(u'0')), "", "", ""};
    Controls c(rows);
    // Lets the first layout settle, so that the model has its final capacity before the tester and
    // the steps start.
    QApplication::processEvents();
    auto *model = c.grid->dataModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto checkWindow = [&] {
        QVERIFY(model->capacity() < 30);
        QCOMPARE(c.grid->verticalHeader()->count(), model->rowCount());
        // The window holds the table's rows from its top on, at most as many as fit. With 60 rows
        // and a capacity of 12, a top of 20 gives 12 rows and a top of 55 would give 5.
        QCOMPARE(model->rowCount(), std::clamp(c.table().displayRowCount() - model->top(), 0, model->capacity()));
        for (int r = 0; r < model->rowCount(); ++r)
            QCOMPARE(model->index(r, 0).data().toString(), c.table().displayText(model->top() + r, 0));
    };
    // The grid catches up with moves made elsewhere at a later turn of the event loop.
    auto onCurrentRow = [&] {
        // The index is invalid when the current row lies outside the window, and the grid then
        // does not count as being on it.
        const QModelIndex shown = model->indexOfDisplayRow(c.table().currentDisplayRow(), c.grid->currentColumn());
        return shown.isValid() && c.grid->currentIndex() == shown;
    };
    auto firstShown = [&] { return model->rowCount() > 0 ? model->index(0, 0).data().toString() : QString(); };
    for (const QString &step : steps.split(QStringLiteral("; "))) {
        const QString verb = step.section(u' ', 0, 0);
        const QString arg = step.section(u' ', 1);
        // Taken before the step runs, since the step may move both the row and the window. After
        // "to 5; scroll 30", inserting at row 5 pushes K30 to display row 31, and the window's top
        // must follow to 31 to keep showing it. The "to" and "scroll" steps are left out because
        // they may rightly change the rows shown.
        const bool aboveWindow = c.table().currentDisplayRow() < model->top() && verb != "to" && verb != "scroll";
        const QString shownBefore = firstShown();
        if (verb == "to")
            c.table().moveTo(arg.toInt());
        else if (verb == "ins" || verb == "app") {
            verb == "ins" ? c.table().insert() : c.table().append();
            c.store->TPengeluaran_KodeBarang->setText(arg);
        } else if (verb == "post")
            c.table().post();
        else if (verb == "cancel")
            c.table().cancel();
        else if (verb == "del")
            c.table().deleteRecord();
        else if (verb == "refresh")
            c.table().refresh();
        else if (verb == "last")
            c.table().last();
        else if (verb == "font") {
            QTRY_VERIFY(onCurrentRow());
            QFont font = c.grid->font();
            font.setPixelSize(arg.toInt());
            c.grid->setFont(font);
        } else if (verb == "scroll") {
            // A move the grid has not yet caught up with would pull the window back to the current
            // row after this scroll, so it is waited for first.
            QTRY_VERIFY(onCurrentRow());
            c.grid->verticalScrollBar()->setValue(arg.toInt());
            // The scroll bar stops at its maximum, so asking for 55 in a table of 60 gives the
            // last full page and not row 55.
            QCOMPARE(model->top(), std::min(arg.toInt(), c.grid->verticalScrollBar()->maximum()));
        } else
            QFAIL(qPrintable(step));
        checkWindow();
        if (aboveWindow)
            QCOMPARE(firstShown(), shownBefore);
    }
    // Whatever the steps did, the grid must come back to the current row by itself. After "scroll
    // 40; to 2" that means the window returns to include row 2.
    QTRY_VERIFY(onCurrentRow());
    checkWindow();
    QCOMPARE(c.grid->verticalScrollBar()->value(), model->top());
}

void TestDataControls::navigatorEnabling_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("action");
    // First Prior Next Last Insert Delete Edit Post Cancel Refresh
    QTest::addColumn<QString>("enabled");
    // Read by position: First and Prior are off at the first row, Next to Edit are on, Post and
    // Cancel are off with nothing pending, and Refresh is on.
    QTest::newRow("at the first row") << false << "" << "0011111001";
    QTest::newRow("at the end") << false << "last" << "1100111001";
    QTest::newRow("in between") << false << "next" << "1111111001";
    // A pending row swaps the last group: Edit goes off while Post and Cancel come on. First and
    // Prior stay off because the row is still the first.
    QTest::newRow("row pending") << false << "edit" << "0011110111";
    QTest::newRow("empty table") << true << "" << "0000101001";
    QTest::newRow("new row in an empty table") << true << "insert" << "1111110111";
}

void TestDataControls::navigatorEnabling()
{
    QFETCH(bool, empty);
    QFETCH(QString, action);
    QFETCH(QString, enabled);
    Controls c(empty ? QList<QStringList>{} : threeRows);
    if (action == QLatin1String("last"))
        c.table().last();
    else if (action == QLatin1String("next"))
        c.table().next();
    else if (action == QLatin1String("edit"))
        c.table().edit();
    else if (action == QLatin1String("insert"))
        c.table().insert();
    QString shown;
    // The digits follow the order of the navigator's button enumeration. A button added to or
    // moved within it shifts every expected string.
    for (int b = 0; b < TDBNavigator::ButtonCount; ++b)
        shown += c.navigator->button(TDBNavigator::Button(b))->isEnabled() ? u'1' : u'0';
    QCOMPARE(shown, enabled);
}

void TestDataControls::navigatorKeysAndDelete()
{
    Controls c;
    QPushButton *next = c.navigator->button(TDBNavigator::Next);
    next->setFocus(Qt::TabFocusReason);
    // Space presses the focused button and moves the table to row 1. The arrow keys that follow
    // move only the focus between buttons, so the table stays on B.
    QTest::keyClick(next, Qt::Key_Space);
    QCOMPARE(c.table().currentDisplayRow(), 1);
    QTest::keyClick(next, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), c.navigator->button(TDBNavigator::Last));
    // From Last, two steps left pass Next and reach Prior. The focus widget is fetched for each
    // key, as each one hands the focus on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), c.navigator->button(TDBNavigator::Prior));
    QCOMPARE(c.navigator->focusButton(), c.navigator->button(TDBNavigator::Prior));

    BoxAnswerer answerer(QMessageBox::Ok);
    QTest::mouseClick(c.navigator->button(TDBNavigator::Delete), Qt::LeftButton);
    QCOMPARE(answerer.texts, QStringList{"Delete record?"});
    // B is the record removed, which also shows that the arrow keys did not press the buttons they
    // passed.
    QCOMPARE(c.codes(), QStringLiteral("A,C"));
}

APP_TEST_MAIN(TestDataControls)
#include "tst_datacontrols.moc"
