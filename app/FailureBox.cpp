// Failure boxes. Both are application modal, so no other window takes input while one is open,
// and each is centred over the window it speaks for.
#include "FailureBox.h"

#include "FailureText.h"
#include "ProgramTitle.h"
#include "StoreError.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace {

// A message box centred over its owner once it knows its own size: a box whose text wraps
// takes that size only as it is shown, after a dialog places itself.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        const QWidget *owner = parentWidget();
        if (!owner)
            return;
        const QRect frame = frameGeometry();
        QPoint place = owner->window()->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2);
        const QRect screen = owner->screen()->availableGeometry();
        place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width())));
        place.setY(std::clamp(place.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height())));
        move(place);
    }
};

void showStopBox(const QString &caption, const QString &text, QWidget *over)
{
    QPointer<QWidget> owner = over ? over->window() : QApplication::activeWindow();
    CentredBox box(QMessageBox::Critical, caption, boxText(text), QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The window under the box takes the keys again. Without a window manager nothing else
    // gives it back its activation, and its focus widget would miss every focus change.
    if (owner)
        owner->activateWindow();
}

// There is no code address to name in this program; a checksum of the failure keeps the
// field stable and tells different failures apart.
QString failureAddress(const UserError &error)
{
    const QByteArray bytes = (error.kind() + error.message()).toUtf8();
    const quint32 high = qChecksum(bytes.left(bytes.size() / 2));
    const quint32 low = qChecksum(bytes);
    return QStringLiteral("%1").arg((high << 16) | low, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void showFailure(const UserError &error, QWidget *over)
{
    if (dynamic_cast<const SilentAbort *>(&error))
        return;
    showStopBox(programTitle(), failureText(error.message()), over);
}

QString boxText(const QString &text)
{
    QString shown = text;
    bool quoted = false;
    for (QChar &c : shown) {
        if (c == u'\'')
            quoted = !quoted;
        else if (quoted && c == u' ')
            c = QChar::Nbsp;
    }
    return shown;
}

QString startupFailureText(const UserError &error, const QString &module)
{
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4")
        .arg(error.kind(), module, failureAddress(error), failureText(error.message()));
}

void showStartupFailure(const UserError &error)
{
    showStopBox(QStringLiteral("Application Error"), startupFailureText(error, programFileName()), nullptr);
}
