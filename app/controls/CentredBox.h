// The program's message boxes: application modal, centred over the window they speak for, never
// wider than the screen, and that window takes the keyboard back when the box closes.
#pragma once

#include <QMessageBox>
#include <QPointer>

class CentredBox : public QMessageBox {
public:
    // Over `over`'s window, or the active window when none is given.
    CentredBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons, QWidget *over);

    int exec() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QWidget> m_owner;
};

// `text` with a break allowed after every character of each unbroken run wider than `width`,
// so such a run wraps where it must instead of widening the box past the screen.
QString breakableText(const QString &text, const QFontMetrics &metrics, int width);
