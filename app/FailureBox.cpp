// Failure boxes, application modal, so no other window takes input while one is open.
#include "FailureBox.h"

#include "CentredBox.h"
#include "FailureText.h"
#include "ProgramTitle.h"
#include "StoreError.h"

namespace {

void showStopBox(const QString &caption, const QString &text, QWidget *over)
{
    CentredBox(QMessageBox::Critical, caption, boxText(text), QMessageBox::Ok, over).exec();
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
