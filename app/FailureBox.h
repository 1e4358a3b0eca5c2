// The two boxes that show a failure: the default failure report while the program runs, and the
// start-up failure box when the main window cannot be made.
#pragma once

#include <QString>

class QWidget;
class UserError;

// Caption = the program's title, stop icon, one "OK"; the failure text, over the window `over`
// (the active window when none is given). A silent abort shows nothing.
void showFailure(const UserError &error, QWidget *over = nullptr);

// The text as the box shows it: a quoted part (a field name, a refused text) keeps its spaces
// unbreakable, so a long text wraps at the spaces between the words of the message only.
QString boxText(const QString &text);

// "Exception <kind> in module <file> at <address>.\n<failure text>"
QString startupFailureText(const UserError &error, const QString &module);
// Captioned "Application Error", stop icon, one "OK".
void showStartupFailure(const UserError &error);
