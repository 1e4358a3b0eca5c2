// The two boxes that show a failure: the default failure report while the program runs, and the
// start-up failure box when the main window cannot be made.
#pragma once

#include <QString>

class UserError;

// Caption = the program's title, stop icon, one "OK"; the failure text. A silent abort shows nothing.
void showFailure(const UserError &error);

// "Exception <kind> in module <file> at <address>.\n<failure text>"
QString startupFailureText(const UserError &error, const QString &module);
// Captioned "Application Error", stop icon, one "OK".
void showStartupFailure(const UserError &error);
