// The cursor shared by tables and queries: state, current row, end and start flags, the
// pending row's buffer, the declared fields, the before-post event, and the binding objects
// told of every change. Grids read any row by position through a lazy cache without moving
// the current row.
#pragma once

#include "StoreError.h" // what every operation throws

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Engine;
class TField;
class TStringField;
class TFloatField;
class TDateField;
class TDataSource;
struct CachedRow;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// When an opening counts the rows and reads the first screen: at once, or at the first act on
// the rows (a move, a seek, an edit, a count asked for) for a table a run may only write or
// never read, whose count would read every page of its file.
enum class RowCount { AtOpen, AtFirstUse };

// What a grid's indicator column shows for a row.
enum class RowMark { None, Current, Editing, Inserting };

class TDataSet {
public:
    TDataSet(Engine &engine, QString objectName);
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    Engine &engine() const { return m_engine; }
    const QString &objectName() const { return m_objectName; }

    // Declared fields, created before open and bound by name when it opens.
    TStringField *addStringField(const QString &objectName, const QString &fieldName, int size = 20);
    TFloatField *addFloatField(const QString &objectName, const QString &fieldName);
    TDateField *addDateField(const QString &objectName, const QString &fieldName);
    const std::vector<std::unique_ptr<TField>> &fields() const;
    TField *findField(const QString &fieldName) const;   // nullptr when not declared
    TField &fieldByName(const QString &fieldName) const; // "<name>: Field '%s' not found"

    // Opening binds the declared fields; the first row becomes current.
    void open(RowCount counting = RowCount::AtOpen);
    void close();
    bool active() const;
    DataSetState state() const;
    bool isPending() const; // Edit or Insert
    bool modified() const;  // a field of the pending row was changed
    virtual bool canModify() const;
    // The current row as a failure names it ("row 3"; tables name their file and key).
    virtual QString currentRowName() const;

    // Moves; each finishes the pending row first (posted if changed, dropped if not).
    void first();
    void next();
    void prior();
    void last();
    void moveBy(int distance);
    void moveTo(int row);   // display row, as a grid counts them
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const;

    // Editing.
    void edit();             // locks the row against other copies and reads it again
    void insert();           // new empty row before the current row
    void append();           // new empty row at the end
    void post();             // "<name>: Dataset not in edit or insert mode" when not pending
    void cancel();
    void deleteRecord();
    void refresh();
    void finishPending();    // post if changed, drop if not

    // Before-post event: sees the pending row and may change its fields.
    std::function<void(TDataSet &)> beforePost;

    // Rows as a grid shows them: the stored rows plus a pending new row at its place.
    int displayRowCount() const;
    // The display rows known so far, without waiting for the table to be counted: while it is
    // counted apart after opening (a long table of files), the rows read from its start, all of
    // them there; once counted, displayRowCount(). Binding objects tell when it is counted.
    int displayRowsSoFar() const;
    bool rowsCounted() const;
    // Whether a display row follows `row`: without waiting for the count while known rows do.
    bool hasDisplayRowAfter(int row) const;
    int currentDisplayRow() const;      // -1 without a current row
    QVariant displayValue(int row, int fieldIndex) const; // the pending buffer on the current row
    QString displayText(int row, int fieldIndex) const;   // text form of displayValue
    RowMark rowMark(int row) const;

    // Binding objects register themselves here.
    void attachDataSource(TDataSource *source);
    void detachDataSource(TDataSource *source);

    // Called by a binding object's editor hook, by fields and by subclasses; not for the system.
    QVariant bufferValue(int fieldIndex) const;
    // The same value in place, without a copy; it holds until the data set next changes.
    const QVariant &bufferCell(int fieldIndex) const;
    void setBufferValue(int fieldIndex, const QVariant &value);

    // Rows read from the file since the data set opened: tests and benchmarks check with it
    // that a view of a large table reads only what it shows.
    qint64 rowsFetched() const;

protected:
    // What a table or a query reads: implemented by the row source of each.
    struct Impl;
    std::unique_ptr<Impl> d;
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    // Once the rows have been read and counted, so that what it makes beside the file (the
    // lock side file) is only made for a file that truly opened.
    virtual void didOpen() {}

    // For tables and queries built on this cursor.
    void checkActive() const;
    [[noreturn]] void fail(const QString &message) const; // "<objectName>: message"
    const CachedRow *currentStoredRow() const;            // null without a current row
    void makeCurrent(CachedRow row);                      // a row found by a seek
    void reload();                                        // reads the rows again; keeps the current row
    // The edited row's lock went with a lost connection: locks it again, and refuses the post
    // when another copy has changed or deleted the row meanwhile (its change would be lost).
    void lockEditedRowAgain(qint64 rowid);
    void releaseLock(qint64 rowid); // once our writes are committed

private:
    class RowLockGuard;
    enum class NewRowPlace { BeforeCurrent, AtEnd };
    void startNewRow(NewRowPlace place); // insert() and append()
    // A post in its parts: the write of the pending row, then the posted row's place in the
    // cache, which says what the grids are told: the rows from its old place (-1: not known,
    // so every row) to its new one, or that all were read again.
    struct PostedPlace {
        int oldRow;
        bool readAgain;
    };
    qint64 writePendingRow(bool inserting); // the rowid written
    PostedPlace placePostedRow(qint64 rowid, bool inserting);
    void checkOthers(bool notifyNow);
    void readAgain(bool notifyNow); // another copy's commit seen: the rows are read again
    // The count apart: started by open() for a long table whose count reads every row, when the
    // engine makes one; waited for by whatever needs the count, and taken when it arrives.
    bool startCountApart();
    void countArrived(quint64 generation);
    void settleCount(bool notifyNow);
    void settleCountBeyond(qint64 pos); // when it matters whether the table holds row `pos`
    // The stored row at `pos`: read through the cache, or (counting apart) when not cached, once
    // the table is counted.
    const CachedRow *rowAt(int pos, bool notifyNow);
    // For the const getters that may read rows (another copy's change, the place of a row
    // found by a seek): what they read fills the cache and the position, not what they show.
    TDataSet &mayReload() const;
    void runUpdateData();
    void countRows(); // the reading part of an opening
    // Counts the rows where the opening left that for their first use; every act on the rows
    // but an insert, its post and its cancel calls it first.
    void countIfDeferred() const;
    int storedOf(int displayRow) const;
    void resolvePosition();      // works out `cur` after a seek
    // What the binding objects are told (TDataSource's signals).
    void notifyDataSetChanged();
    void notifyRowsInserted(int first, int count);
    void notifyRowsRemoved(int first, int count);
    void notifyRowsChanged(int first, int last);
    void notifyRowsCounted(bool notifyNow);
    void notifyCurrentRowValues(); // rowsChanged for the current row
    void notifyCurrentRowChanged();
    void notifyStateChanged();
    int positionOfRowid(qint64 rowid);

    Engine &m_engine;
    QString m_objectName;
};
