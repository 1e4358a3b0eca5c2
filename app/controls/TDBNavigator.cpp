// The record navigator. Buttons are drawn with short glyphs; their accessible names are the
// actions' names. Moves finish the pending row in the data set itself.
#include "TDBNavigator.h"

#include "ConfirmDelete.h"
#include "TDataSet.h"
#include "TDataSource.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

struct ButtonLook {
    const char *name;
    const char16_t *glyph;
};

constexpr ButtonLook looks[TDBNavigator::ButtonCount] = {
    {"First", u"|\u25C0"}, {"Prior", u"\u25C0"}, {"Next", u"\u25B6"},  {"Last", u"\u25B6|"},
    {"Insert", u"+"},      {"Delete", u"\u2212"}, {"Edit", u"\u25B2"}, {"Post", u"\u2714"},
    {"Cancel", u"\u2716"}, {"Refresh", u"\u21BB"},
};

} // namespace

TDBNavigator::TDBNavigator(TDataSource &source, QWidget *parent)
    : QWidget(parent), m_source(source)
{
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(looks[i].glyph), this);
        b->setObjectName(QString::fromLatin1(looks[i].name));
        b->setAccessibleName(QString::fromLatin1(looks[i].name));
        b->setAutoDefault(false);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] { press(Button(i)); });
        m_buttons[i] = b;
    }
    setFocusedButton(0);
    connect(&source, &TDataSource::dataSetChanged, this, &TDBNavigator::updateButtons);
    connect(&source, &TDataSource::currentRowChanged, this, &TDBNavigator::updateButtons);
    connect(&source, &TDataSource::stateChanged, this, &TDBNavigator::updateButtons);
    connect(&source, &TDataSource::rowsChanged, this, &TDBNavigator::updateButtons);
    connect(&source, &TDataSource::rowsInserted, this, &TDBNavigator::updateButtons);
    connect(&source, &TDataSource::rowsRemoved, this, &TDBNavigator::updateButtons);
    updateButtons();
}

void TDBNavigator::updateButtons()
{
    const TDataSet &ds = m_source.dataSet();
    const bool active = ds.active();
    const bool modifiable = active && ds.canModify();
    const bool pending = active && ds.isPending();
    const std::array<bool, ButtonCount> enabled = {
        active && !ds.bof(),
        active && !ds.bof(),
        active && !ds.eof(),
        active && !ds.eof(),
        modifiable,
        modifiable && ds.displayRowsSoFar() > 0,
        modifiable && !pending,
        modifiable && pending,
        modifiable && pending,
        modifiable,
    };
    // The buttons coming on are enabled before the focus moves, since a disabled button takes
    // no focus; those going off only after, or Qt would pass the focus out of the group.
    for (int i = 0; i < ButtonCount; ++i) {
        if (enabled[i])
            m_buttons[i]->setEnabled(true);
    }
    focusNearestEnabled(enabled);
    for (int i = 0; i < ButtonCount; ++i) {
        if (!enabled[i])
            m_buttons[i]->setEnabled(false);
    }
}

void TDBNavigator::focusNearestEnabled(const std::array<bool, ButtonCount> &enabled)
{
    // The focus and the tab stop of a button going off go to the nearest enabled button (the
    // left one of two as near).
    if (enabled[m_focused])
        return;
    for (int distance = 1; distance < ButtonCount; ++distance) {
        for (int i : {m_focused - distance, m_focused + distance}) {
            if (i < 0 || i >= ButtonCount || !enabled[i])
                continue;
            const bool hadFocus = window()->focusWidget() == m_buttons[m_focused];
            setFocusedButton(i);
            if (hadFocus)
                m_buttons[i]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TDBNavigator::placeInTabOrder(QWidget *before, QWidget *after)
{
    QWidget *previous = before;
    for (QPushButton *b : m_buttons) {
        setTabOrder(previous, b);
        previous = b;
    }
    setTabOrder(previous, after);
}

void TDBNavigator::press(Button which)
{
    TDataSet &ds = m_source.dataSet();
    switch (which) {
    case First: ds.first(); break;
    case Prior: ds.prior(); break;
    case Next: ds.next(); break;
    case Last: ds.last(); break;
    case Insert: ds.insert(); break;
    case Delete:
        if (confirmDelete(this))
            ds.deleteRecord();
        break;
    case Edit: ds.edit(); break;
    case Post: ds.post(); break;
    case Cancel: ds.cancel(); break;
    case Refresh: ds.refresh(); break;
    case ButtonCount: break;
    }
    updateButtons();
}

void TDBNavigator::setFocusedButton(int index)
{
    // Only the focused button is a tab stop, so the navigator is one stop in the window's order.
    m_focused = index;
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TDBNavigator::eventFilter(QObject *watched, QEvent *event)
{
    const auto *b = qobject_cast<QPushButton *>(watched);
    const int index = b ? int(std::find(m_buttons.begin(), m_buttons.end(), b) - m_buttons.begin()) : -1;
    if (index < 0 || index >= ButtonCount)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        setFocusedButton(index);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // Disabled buttons take no focus, so the step skips over them.
            for (int i = index + (key == Qt::Key_Left ? -1 : 1); i >= 0 && i < ButtonCount;
                 i += (key == Qt::Key_Left ? -1 : 1)) {
                if (m_buttons[i]->isEnabled()) {
                    m_buttons[i]->setFocus(Qt::TabFocusReason); // a keyboard move: the focus mark shows
                    break;
                }
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDBNavigator::resizeEvent(QResizeEvent *)
{
    // The buttons share the width evenly; what is left over goes to the first ones.
    const int w = width() / ButtonCount;
    int extra = width() - w * ButtonCount;
    int x = 0;
    for (QPushButton *b : m_buttons) {
        const int bw = w + (extra-- > 0 ? 1 : 0);
        b->setGeometry(x, 0, bw, height());
        x += bw;
    }
}
