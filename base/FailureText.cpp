// The one rule for wording a failure's message for the user.
#include "FailureText.h"

QString failureText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}
