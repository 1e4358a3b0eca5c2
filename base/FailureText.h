// How a failure's message is worded wherever it is shown: the failure box of the window and
// the command-line tool alike.
#pragma once

#include <QString>

// The message, with a period added when it is not empty and its last character has a higher
// code than the period (after a letter, digit, colon, "?" or "]", not after ".", "'", ")", ...).
QString failureText(const QString &message);

// A value as a message quotes it (a stored cell, a field of a file, a typed text): control
// characters written as \x1b, and cut after `quotedValueLength` characters with an ellipsis,
// so that whoever can write a cell can neither flood nor drive the terminal or box that shows it.
inline constexpr qsizetype quotedValueLength = 40;
QString quotedValue(const QString &value);
