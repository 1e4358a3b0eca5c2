// How a failure's message is worded wherever it is shown: the failure box of the window and
// the command-line tool alike.
#pragma once

#include <QString>

// The message, with a period added when it is not empty and its last character has a higher
// code than the period (after a letter, digit, colon, "?" or "]", not after ".", "'", ")", ...).
QString failureText(const QString &message);
