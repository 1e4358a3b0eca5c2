// The data grid. The view itself never edits: the grid keeps one line editor over the current
// cell and decides every key, so each action maps onto one move or edit of the data set and the
// data set's state, not the view's, says which row is current and pending.
#include "TDBGrid.h"

#include "ConfirmDelete.h"
#include "DataSetModel.h"
#include "Engine.h"
#include "StoreError.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "TextForms.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Paints the grid's selected rows as selected. The view's own selection cannot hold them: its
// model rows are only the window's, and a selection of every row of a long table would be a
// range per window position; the grid's ranges are asked for the rows being painted only.
class SelectedRowsDelegate : public QStyledItemDelegate {
public:
    explicit SelectedRowsDelegate(TDBGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid.rowSelection().contains(m_grid.dataModel()->displayRow(index.row())))
            option->state |= QStyle::State_Selected;
    }

private:
    TDBGrid &m_grid;
};

// A column is as wide as its title plus 4 pixels: the title keeps 2 of them each side. Windows'
// styles keep 4, which cut the last letters off every title sized so. Otherwise the titles
// look as the application's style draws them.
class TitleMargins : public QProxyStyle {
public:
    explicit TitleMargins(QObject *owner) : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
        setParent(owner);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        return metric == PM_HeaderMargin ? 2 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TDBGrid::TDBGrid(TDataSource &source, QWidget *parent)
    : QTableView(parent), m_source(source), m_model(new DataSetModel(source, this)),
      m_editor(new QLineEdit(viewport()))
{
    setModel(m_model);
    setItemDelegate(new SelectedRowsDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setAutoScroll(false);

    // Fixed row heights keep a table of any length as cheap as a short one.
    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setSectionsClickable(false);
    rows->setFixedWidth(14);
    QHeaderView *titles = horizontalHeader();
    titles->setStyle(new TitleMargins(titles));
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setTextElideMode(Qt::ElideNone);
    titles->setMinimumSectionSize(1);

    m_editor->hide();
    m_editor->setFrame(false);
    // Tab never lands in the editor: the grid opens it, and passes its focus on to it.
    m_editor->setFocusPolicy(Qt::ClickFocus);
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textEdited, this, [this] { m_editorModified = true; });

    source.updateData = [this] { writeEditor(); };
    m_followTimer.setSingleShot(true);
    connect(&m_followTimer, &QTimer::timeout, this, &TDBGrid::catchUp);
    connect(&source, &TDataSource::dataSetChanged, this, &TDBGrid::dataSetChanged);
    // Another copy's commit: painting again reads the rows, and a read finds them stale. An
    // empty grid paints no row to read, so it asks its table itself.
    connect(&dataSet().engine().changeNotices(), &ChangeNotices::arrived, this, [this] {
        viewport()->update();
        if (isVisible() && m_model->rowCount() == 0)
            dataSet().displayRowCount(); // tells the grid when the table has changed
    });
    connect(&source, &TDataSource::rowsInserted, this, &TDBGrid::dataSetChanged);
    connect(&source, &TDataSource::rowsRemoved, this, &TDBGrid::dataSetChanged);
    // The selected rows go with rows coming and going; rows read again may be any others.
    connect(&source, &TDataSource::rowsInserted, this, [this](int first, int count) {
        m_selection.rowsInserted(first, count);
        for (int *row : {&m_anchor, &m_selectedAt}) {
            if (*row >= first)
                *row += count;
        }
    });
    connect(&source, &TDataSource::rowsRemoved, this, [this](int first, int count) {
        m_selection.rowsRemoved(first, count);
        for (int *row : {&m_anchor, &m_selectedAt}) {
            if (*row >= first)
                *row = std::max(first, *row - count);
        }
    });
    connect(&source, &TDataSource::dataSetChanged, this, &TDBGrid::clearRowSelection);
    connect(&source, &TDataSource::rowsCounted, this, &TDBGrid::updateScrollBar);
    connect(&source, &TDataSource::currentRowChanged, this, [this] {
        if (isEditorOpen() && dataSet().currentDisplayRow() != m_editorRow)
            closeEditor();
        // Moving without Shift or Ctrl, by the grid or by anything else, ends the selection.
        if (!m_selecting && !m_selection.isEmpty() && dataSet().currentDisplayRow() != m_selectedAt)
            clearRowSelection();
        followLater();
    });
    connect(&source, &TDataSource::stateChanged, this, [this] {
        if (!dataSet().isPending())
            closeEditor();
        followLater();
    });

    setColumns({});
}

TDBGrid::~TDBGrid()
{
    m_source.updateData = nullptr;
}

TDataSet &TDBGrid::dataSet() const
{
    return m_source.dataSet();
}

void TDBGrid::paintEvent(QPaintEvent *event)
{
    // Other copies' commits are looked for once for the whole screen of cells, not per cell.
    Engine::PollScope poll(dataSet().engine());
    QTableView::paintEvent(event);
}

void TDBGrid::setColumns(const std::vector<Column> &columns)
{
    closeEditor();
    m_columns = columns;
    if (m_columns.empty()) {
        for (const auto &f : dataSet().fields())
            m_columns.push_back({f.get(), false});
    }
    std::vector<TField *> fields;
    for (const Column &c : m_columns)
        fields.push_back(c.field);
    m_model->setColumns(fields);
    m_column = std::clamp(m_column, 0, std::max(0, int(m_columns.size()) - 1));
    resizeColumnsToFields();
    syncCurrent();
}

void TDBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_refusalTold = false;
}

bool TDBGrid::refuseWhileReadOnly()
{
    if (!m_readOnly)
        return false;
    if (!m_refusalTold) {
        m_refusalTold = true;
        emit typingRefused();
    }
    return true;
}

QString TDBGrid::typedText(const QKeyEvent *event) const
{
    // The keypad's decimal key types the locale's separator into a number cell, as spreadsheets
    // do, whichever character the keyboard's layout gives it; the main keyboard's keys stay.
    const bool keypadDecimal = (event->modifiers() & Qt::KeypadModifier)
        && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
    if (keypadDecimal && m_column < int(m_columns.size()) && m_columns[m_column].field->kind() == FieldKind::Float)
        return TextForms::locale().decimalPoint();
    return event->text();
}

bool TDBGrid::isEditorOpen() const
{
    return !m_editor->isHidden();
}

// --- Columns and rows as the view shows them

void TDBGrid::resizeColumnsToFields()
{
    const QFontMetrics metrics(font());
    const int zero = metrics.horizontalAdvance(u'0');
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const TField *f = m_columns[c].field;
        const int byWidth = f->displayWidth() * zero + 4;
        const int byTitle = metrics.horizontalAdvance(f->fieldName()) + 4;
        setColumnWidth(c, std::max(byWidth, byTitle));
    }
    verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    horizontalHeader()->setFixedHeight(metrics.height() + 6);
    fitWindow(m_model->top());
}

int TDBGrid::rowHeight() const
{
    return std::max(1, verticalHeader()->defaultSectionSize());
}

int TDBGrid::visibleRows() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

void TDBGrid::fitWindow(int top)
{
    // Every row the grid's height can show, the one cut at the foot and one more, so a scroll
    // bar coming or going never leaves a blank row.
    m_model->setWindow(top, height() / rowHeight() + 2);
}

void TDBGrid::followLater()
{
    if (m_followPending)
        return;
    m_followPending = true;
    // A report run hands the event loop a turn per row: the grid follows at most once a frame.
    const qint64 since = m_caughtUp.isValid() ? m_caughtUp.elapsed() : catchUpInterval;
    m_followTimer.start(int(std::max<qint64>(0, catchUpInterval - since)));
}

void TDBGrid::catchUp()
{
    if (m_followPending)
        syncCurrent();
}

void TDBGrid::syncCurrent()
{
    m_followPending = false;
    m_followTimer.stop();
    m_caughtUp.start();
    const int row = dataSet().active() ? dataSet().currentDisplayRow() : -1;
    if (row >= 0) {
        // The window moves as little as shows the current row whole.
        const int shown = visibleRows();
        int top = m_model->top();
        if (row < top)
            top = row;
        else if (row >= top + shown)
            top = row - shown + 1;
        fitWindow(std::clamp(top, 0, std::max(0, dataSet().displayRowsSoFar() - shown)));
    }
    m_model->refreshMarks();
    updateScrollBar();
    showCurrentCell();
}

void TDBGrid::showCurrentCell()
{
    const int row = dataSet().active() ? dataSet().currentDisplayRow() : -1;
    const QModelIndex index = m_model->indexOfDisplayRow(row, m_column);
    if (!index.isValid() || m_columns.empty()) {
        selectionModel()->clear();
        placeEditor();
        return;
    }
    if (currentIndex() != index)
        setCurrentIndex(index);
    // The row is in the window already; this scrolls to the column only.
    {
        const QScopedValueRollback own(m_ownScroll, true);
        scrollTo(index);
    }
    updateScrollBar();
    placeEditor();
}

void TDBGrid::dataSetChanged()
{
    // Rows read again while a row is being typed (another copy committed): the row stays
    // pending, and the text typed into its cell stays with it.
    if (isEditorOpen() && dataSet().isPending())
        m_editorRow = dataSet().currentDisplayRow();
    else
        closeEditor();
    followLater();
}

void TDBGrid::setColumn(int column)
{
    m_column = std::clamp(column, 0, std::max(0, int(m_columns.size()) - 1));
    syncCurrent();
}

// --- The cell editor

bool TDBGrid::canEdit(int column) const
{
    return !m_readOnly && dataSet().active() && dataSet().canModify() && column >= 0
        && column < int(m_columns.size()) && !m_columns[column].readOnly;
}

bool TDBGrid::untouchedNewRow() const
{
    return dataSet().state() == DataSetState::Insert && !dataSet().modified() && !m_editorModified;
}

void TDBGrid::ensurePending()
{
    if (!dataSet().isPending())
        dataSet().edit();
}

void TDBGrid::openEditor(const QString &text, bool selectAll)
{
    const TField *f = m_columns[m_column].field;
    m_editor->setMaxLength(f->kind() == FieldKind::String && f->size() > 0 ? f->size() : 32767);
    m_editor->setAlignment(f->kind() == FieldKind::Float ? Qt::AlignRight : Qt::AlignLeft);
    m_editor->setText(text);
    m_editorRow = dataSet().currentDisplayRow();
    m_editorModified = false;
    m_editor->show();
    placeEditor();
    m_editor->setFocus();
    if (selectAll)
        m_editor->selectAll();
    else
        m_editor->end(false);
}

void TDBGrid::closeEditor()
{
    if (!isEditorOpen())
        return;
    // Focus moves to the grid first, so hiding the editor does not pass it to another control
    // (or, hidden, go on taking the keys typed next).
    if (editorHoldsFocus())
        setFocus();
    m_editor->hide();
    m_editorModified = false;
    m_editorRow = -1;
}

bool TDBGrid::editorHoldsFocus() const
{
    // The editor may be its window's focus while the window is not active: a failure box has
    // just closed and, without a window manager, nothing has given the window back its activation.
    return m_editor->hasFocus() || window()->focusWidget() == m_editor;
}

void TDBGrid::writeEditor()
{
    if (!isEditorOpen() || !m_editorModified)
        return;
    ensurePending();
    m_columns[m_column].field->setText(m_editor->text());
    m_editorModified = false;
}

void TDBGrid::finishEditor()
{
    writeEditor();
    closeEditor();
}

void TDBGrid::placeEditor()
{
    if (!isEditorOpen())
        return;
    const QModelIndex index = m_model->indexOfDisplayRow(m_editorRow, m_column);
    if (!index.isValid()) { // scrolled out of the window: kept open, out of sight
        m_editor->move(0, -2 * m_editor->height());
        return;
    }
    m_editor->setGeometry(visualRect(index).adjusted(1, 1, -1, -1));
}

void TDBGrid::undoOrCancel()
{
    if (isEditorOpen() && m_editorModified) {
        m_editor->setText(m_columns[m_column].field->displayText());
        m_editor->selectAll();
        m_editorModified = false;
        return;
    }
    closeEditor();
    if (dataSet().isPending())
        dataSet().cancel();
}

// --- Moves

bool TDBGrid::stepDown()
{
    finishEditor();
    TDataSet &ds = dataSet();
    if (!ds.active())
        return false;
    const int row = ds.currentDisplayRow();
    const bool last = !ds.hasDisplayRowAfter(row);
    if (untouchedNewRow()) {
        if (last)
            return false;
        ds.cancel();
        ds.moveTo(row); // the row below has taken the dropped row's place
        return true;
    }
    if (last) {
        if (refuseWhileReadOnly() || !ds.canModify())
            return false;
        ds.append();
        return true;
    }
    ds.next();
    return true;
}

bool TDBGrid::stepUp()
{
    finishEditor();
    TDataSet &ds = dataSet();
    if (!ds.active())
        return false;
    const int row = ds.currentDisplayRow();
    if (untouchedNewRow()) {
        ds.cancel();
        if (row > 0)
            ds.moveTo(row - 1);
        return true;
    }
    ds.prior();
    return row > 0;
}

void TDBGrid::moveToRow(int row)
{
    TDataSet &ds = dataSet();
    const int current = ds.currentDisplayRow();
    if (row == current)
        return;
    if (untouchedNewRow()) {
        ds.cancel();
        if (row > current)
            --row;
    }
    ds.moveTo(row);
}

// --- Selected rows

void TDBGrid::selectAlong(const std::function<void()> &move)
{
    finishEditor();
    TDataSet &ds = dataSet();
    if (!ds.active())
        return;
    if (m_selection.isEmpty() || m_anchor < 0)
        m_anchor = ds.currentDisplayRow();
    {
        const QScopedValueRollback selecting(m_selecting, true);
        move();
    }
    m_selection.clear();
    if (m_anchor >= 0 && ds.currentDisplayRow() >= 0)
        m_selection.select(m_anchor, ds.currentDisplayRow());
    selectionMade();
}

void TDBGrid::toggleRow(int row)
{
    TDataSet &ds = dataSet();
    if (!ds.active())
        return;
    const QScopedValueRollback selecting(m_selecting, true);
    if (m_selection.isEmpty() && ds.currentDisplayRow() >= 0 && !untouchedNewRow())
        m_selection.select(ds.currentDisplayRow(), ds.currentDisplayRow());
    moveToRow(row);
    m_anchor = ds.currentDisplayRow();
    if (m_anchor >= 0)
        m_selection.toggle(m_anchor);
    selectionMade();
}

void TDBGrid::selectAllRows()
{
    TDataSet &ds = dataSet();
    if (!ds.active() || ds.displayRowCount() == 0)
        return;
    m_selection.clear();
    m_selection.select(0, ds.displayRowCount() - 1);
    m_anchor = ds.currentDisplayRow();
    selectionMade();
}

void TDBGrid::selectionMade()
{
    m_selectedAt = dataSet().currentDisplayRow();
    viewport()->update();
}

void TDBGrid::clearRowSelection()
{
    m_anchor = -1;
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    viewport()->update();
}

// --- Keys

bool TDBGrid::handleKey(QKeyEvent *event)
{
    TDataSet &ds = dataSet();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const int lastColumn = int(m_columns.size()) - 1;
    if (event->matches(QKeySequence::SelectAll)) {
        selectAllRows();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        if (shift)
            selectAlong([this] { stepUp(); });
        else
            stepUp();
        return true;
    case Qt::Key_Down:
        // Shift+Down extends the selection only over rows there are: it appends none.
        if (shift)
            selectAlong([this, &ds] {
                if (ds.hasDisplayRowAfter(ds.currentDisplayRow()))
                    stepDown();
            });
        else
            stepDown();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int distance = event->key() == Qt::Key_PageUp ? -visibleRows() : visibleRows();
        if (shift) {
            selectAlong([&ds, distance] { ds.moveBy(distance); });
            return true;
        }
        finishEditor();
        if (ds.active())
            ds.moveBy(distance);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl && shift) {
            selectAlong([&ds, home = event->key() == Qt::Key_Home] { home ? ds.first() : ds.last(); });
            return true;
        }
        finishEditor();
        if (!ctrl)
            setColumn(event->key() == Qt::Key_Home ? 0 : lastColumn);
        else if (ds.active())
            event->key() == Qt::Key_Home ? ds.first() : ds.last();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        finishEditor();
        setColumn(m_column + (event->key() == Qt::Key_Left ? -1 : 1));
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (ctrl) {
            leaveByKey(event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
            return true;
        }
        finishEditor();
        if (event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier)) {
            if (m_column < lastColumn)
                setColumn(m_column + 1);
            else if (stepDown())
                setColumn(0);
        } else {
            if (m_column > 0)
                setColumn(m_column - 1);
            else if (stepUp())
                setColumn(lastColumn);
        }
        return true;
    case Qt::Key_Insert:
        if (mods != Qt::NoModifier)
            return false;
        finishEditor();
        if (!refuseWhileReadOnly() && ds.active() && ds.canModify())
            ds.insert();
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        if (!refuseWhileReadOnly() && ds.active() && ds.canModify() && ds.displayRowCount() > 0
            && confirmDelete(this)) {
            closeEditor();
            ds.deleteRecord();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (isEditorOpen()) {
            if (event->key() != Qt::Key_F2)
                finishEditor();
        } else if (canEdit(m_column) && ds.currentDisplayRow() >= 0) {
            openEditor(m_columns[m_column].field->displayText(), true);
        }
        return true;
    case Qt::Key_Escape:
        clearRowSelection();
        undoOrCancel();
        return true;
    default:
        return false;
    }
}

bool TDBGrid::typesCharacter(const QKeyEvent *event, const QString &text)
{
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool TDBGrid::refusesCharacter(QChar c)
{
    if (!canEdit(m_column)) {
        refuseWhileReadOnly();
        return true;
    }
    if (!m_columns[m_column].field->acceptsCharacter(c)) {
        QApplication::beep();
        return true;
    }
    return false;
}

bool TDBGrid::typeCharacter(QKeyEvent *event)
{
    const QString text = typedText(event);
    if (!typesCharacter(event, text))
        return false;
    if (refusesCharacter(text.at(0)))
        return true;
    ensurePending();
    openEditor(text, false);
    m_editorModified = true;
    return true;
}

bool TDBGrid::editorKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        return m_editor->cursorPosition() > 0 || m_editor->hasSelectedText();
    case Qt::Key_Right:
        return m_editor->cursorPosition() < m_editor->text().size() || m_editor->hasSelectedText();
    case Qt::Key_Home:
    case Qt::Key_End:
        return !(mods & Qt::ControlModifier);
    case Qt::Key_Delete:
        return !(mods & Qt::ControlModifier);
    default:
        return false;
    }
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event) || typeCharacter(event))
        event->accept();
    else
        event->ignore();
    catchUp();
}

bool TDBGrid::event(QEvent *event)
{
    // Tab and Shift+Tab move between cells, not to the next control.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && handleKey(key)) {
            catchUp();
            return true;
        }
    }
    // A grid coming into view or taking the focus shows its table's current row at once.
    if (event->type() == QEvent::Show || event->type() == QEvent::FocusIn)
        catchUp();
    return QTableView::event(event);
}

bool TDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (const QString typed = typedText(key); typed != key->text()) {
            QKeyEvent retyped(QEvent::KeyPress, key->key(), key->modifiers(), typed);
            QApplication::sendEvent(m_editor, &retyped);
            return true;
        }
        if (editorKey(key) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            if (key->key() != Qt::Key_Delete)
                return false;
            if (!canEdit(m_column))
                return true;
            ensurePending();
            return false;
        }
        if (handleKey(key)) {
            catchUp();
            return true;
        }
        if (const QString text = key->text(); typesCharacter(key, text)) {
            if (refusesCharacter(text.at(0)))
                return true;
            ensurePending();
        } else if (key->key() == Qt::Key_Backspace || key->matches(QKeySequence::Paste)
                   || key->matches(QKeySequence::Cut)) {
            if (!canEdit(m_column))
                return true;
            ensurePending();
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut)
        focusLeft(static_cast<QFocusEvent *>(event)->reason());
    return false;
}

// --- Mouse: a click makes its cell current, as a move does; Shift+click selects the rows
// from the anchor to it, Ctrl+click adds its row to the selection or takes it out. Dragging
// selects nothing.

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    finishEditor();
    m_column = index.column();
    const int row = m_model->displayRow(index.row());
    if (event->modifiers() & Qt::ShiftModifier)
        selectAlong([this, row] { moveToRow(row); });
    else if (event->modifiers() & Qt::ControlModifier)
        toggleRow(row);
    else
        moveToRow(row);
    syncCurrent();
}

void TDBGrid::mouseMoveEvent(QMouseEvent *)
{
}

void TDBGrid::mouseReleaseEvent(QMouseEvent *)
{
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press before it has selected already; a second toggle would undo it.
    if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        mousePressEvent(event);
}

// --- Leaving the grid

void TDBGrid::focusOutEvent(QFocusEvent *event)
{
    focusLeft(event->reason());
    QTableView::focusOutEvent(event);
}

void TDBGrid::focusLeft(Qt::FocusReason reason)
{
    // A menu, a box or another window taking the focus is no leaving of the grid.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::MenuBarFocusReason)
        return;
    QWidget *now = QApplication::focusWidget();
    if (now && now != this && now != m_editor && now->window() == window())
        leaveGrid();
}

void TDBGrid::leaveByKey(bool forward)
{
    // Tab is the grid's own; Ctrl+Tab goes on to the neighbouring control of the tab order, as
    // Qt does for the controls that keep Tab. The grid is left first (a refused text stops here),
    // so the focus chain starts from the grid itself and not from its editor.
    if (editorHoldsFocus())
        setFocus(Qt::OtherFocusReason);
    leaveGrid();
    QWidget::focusNextPrevChild(forward);
}

void TDBGrid::focusInEvent(QFocusEvent *event)
{
    // An editor left open (it holds a refused text) takes the keys when the user comes back to
    // the grid. The grid's own focus changes (closing the editor) come with no user's reason.
    QTableView::focusInEvent(event);
    if (isEditorOpen() && event->reason() != Qt::OtherFocusReason)
        m_editor->setFocus(event->reason());
}

void TDBGrid::leaveGrid()
{
    TDataSet &ds = dataSet();
    if (!ds.active())
        return;
    if (untouchedNewRow()) {
        closeEditor();
        ds.cancel();
        return;
    }
    try {
        writeEditor();
    } catch (const StoreError &) {
        // The refused text stays in the editor; the failure goes on to the default failure
        // report, and the focus comes back here once that box is closed.
        QMetaObject::invokeMethod(this, [this] { isEditorOpen() ? m_editor->setFocus() : setFocus(); },
                                  Qt::QueuedConnection);
        throw;
    }
    closeEditor();
}

void TDBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        resizeColumnsToFields();
}

// The view never scrolls its rows itself: its vertical scroll bar stands for the window's place
// in the whole table, and moving it moves the window, not the current row.
void TDBGrid::scrollContentsBy(int dx, int)
{
    QTableView::scrollContentsBy(dx, 0);
    // Not by `dy`: the grid sets the bar's value quietly, so the view's own count of it lags.
    if (!m_ownScroll && verticalScrollBar()->value() != m_model->top()) {
        fitWindow(verticalScrollBar()->value());
        updateScrollBar();
        showCurrentCell();
    }
    placeEditor();
}

void TDBGrid::updateGeometries()
{
    // The view sets its scroll bar from the window's rows; it starts from the top of them.
    {
        const QSignalBlocker quiet(verticalScrollBar());
        verticalScrollBar()->setValue(0);
    }
    {
        const QScopedValueRollback own(m_ownScroll, true);
        QTableView::updateGeometries();
    }
    updateScrollBar();
    placeEditor();
}

void TDBGrid::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int shown = visibleRows();
    const QScopedValueRollback own(m_ownScroll, true);
    // While a long table is still being counted, over the rows known so far.
    bar->setRange(0, std::max(0, (dataSet().active() ? dataSet().displayRowsSoFar() : 0) - shown));
    bar->setPageStep(shown);
    bar->setSingleStep(1);
    {
        const QSignalBlocker quiet(bar);
        bar->setValue(m_model->top());
    }
}

void TDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitWindow(m_model->top());
}
