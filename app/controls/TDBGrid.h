// The data grid: a table view over one binding object, with an indicator column and its own cell
// editor. Keys and clicks move the data set (which finishes the pending row), typing puts the row
// in edit, and the open editor's text is written into its field before any post or move.
// Shift with a move, Shift+click, Ctrl+click and Ctrl+A select whole rows, for copying.
#pragma once

#include "RowSelection.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <vector>

class DataSetModel;
class QLineEdit;
class TDataSet;
class TDataSource;
class TField;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        TField *field;
        bool readOnly = false;
    };

    TDBGrid(TDataSource &source, QWidget *parent = nullptr);
    ~TDBGrid() override;

    // The grid's own columns; without them it shows every field of the data set, in order.
    void setColumns(const std::vector<Column> &columns);
    // A read-only grid takes no typing and makes no rows; the first key it refuses so, after
    // each setReadOnly, emits typingRefused, for the window to say why.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    DataSetModel *dataModel() const { return m_model; }
    TDataSet &dataSet() const;
    int currentColumn() const { return m_column; }
    bool isEditorOpen() const;
    QLineEdit *cellEditor() const { return m_editor; }
    // The rows selected, as display rows; empty when none is (the current row then stands alone).
    const RowSelection &rowSelection() const { return m_selection; }

    // Writes the open editor's text into its field (the binding object's updateData hook).
    void writeEditor();

signals:
    void typingRefused();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);   // grid keys, whether the editor is open or not
    bool typeCharacter(QKeyEvent *event);
    bool editorKey(QKeyEvent *event);   // keys the open editor keeps for itself
    QString typedText(const QKeyEvent *event) const;
    // Whether `text` of a key press is a character to type (printable, without Ctrl or Alt).
    static bool typesCharacter(const QKeyEvent *event, const QString &text);
    // True when the current cell refuses `c` (told or beeped); the press is then used up.
    bool refusesCharacter(QChar c);
    bool refuseWhileReadOnly();         // true when read-only, telling it at the first refusal

    bool canEdit(int column) const;
    bool untouchedNewRow() const;
    void ensurePending();
    void openEditor(const QString &text, bool selectAll);
    void closeEditor();
    bool editorHoldsFocus() const;      // the window's focus is on the editor, active or not
    void finishEditor();                // write, then close
    void placeEditor();
    void undoOrCancel();

    bool stepDown();                    // Down: next row, or a new row at the end
    bool stepUp();
    void moveToRow(int row);            // as a click does; an untouched new row is dropped first
    // Runs `move` and selects the rows from the anchor (the current row when nothing was
    // selected) to the row it makes current.
    void selectAlong(const std::function<void()> &move);
    void toggleRow(int row); // Ctrl+click: the current row counts as selected at first
    void selectAllRows();
    void clearRowSelection();
    void selectionMade(); // notes where the current row stands, and repaints
    void setColumn(int column);
    void focusLeft(Qt::FocusReason reason);
    void leaveByKey(bool forward);     // Ctrl+Tab, Ctrl+Shift+Tab
    void leaveGrid();

    // The grid follows its table once per operation: a move tells it to follow later, and it
    // catches up when its own key or click is done, or when the event loop next runs.
    void followLater();
    void catchUp();
    void syncCurrent();       // the window, the indicators and the current cell, now
    void showCurrentCell();
    void dataSetChanged();
    void fitWindow(int top);
    void updateScrollBar();
    void resizeColumnsToFields();
    int rowHeight() const;
    int visibleRows() const;   // rows shown whole

    TDataSource &m_source;
    DataSetModel *m_model;
    std::vector<Column> m_columns;
    QLineEdit *m_editor;
    int m_column = 0;
    int m_editorRow = -1;
    bool m_editorModified = false;
    bool m_readOnly = false;
    bool m_refusalTold = false;
    static constexpr int catchUpInterval = 40; // ms
    bool m_followPending = false;
    QTimer m_followTimer;
    QElapsedTimer m_caughtUp;
    // The grid, not the user, is moving the scroll bar: set for a scope and put back as it was,
    // since one layout of the view may run inside another.
    bool m_ownScroll = false;
    RowSelection m_selection;
    int m_anchor = -1;        // where Shift extends the selection from
    int m_selectedAt = -1;    // the current row when the selection was made: a move from it ends it
    bool m_selecting = false; // the current row is moving to select, which keeps the selection
};
