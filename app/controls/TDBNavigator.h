// The record navigator: ten buttons side by side on one binding object, each enabled only when
// its action can apply. The group is one stop in the tab order, on an enabled button; Left and
// Right move the focus among its buttons and Space presses the focused one.
#pragma once

#include <QWidget>
#include <array>

class QPushButton;
class TDataSet;
class TDataSource;

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

    TDBNavigator(TDataSource &source, QWidget *parent = nullptr);

    QPushButton *button(Button which) const { return m_buttons[which]; }
    // The button that Tab reaches: always an enabled one while any is.
    QPushButton *focusButton() const { return m_buttons[m_focused]; }
    // Puts the ten buttons, in their order, between two controls of the window's tab order.
    void placeInTabOrder(QWidget *before, QWidget *after);
    void updateButtons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void press(Button which);
    void setFocusedButton(int index);
    void focusNearestEnabled(const std::array<bool, ButtonCount> &enabled);

    TDataSource &m_source;
    std::array<QPushButton *, ButtonCount> m_buttons{};
    int m_focused = 0;
};
