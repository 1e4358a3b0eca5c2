// The one rule for wording a failure's message for the user, and for the values it quotes.
#include "FailureText.h"

QString failureText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString quotedValue(const QString &value)
{
    QString shown;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < value.size(); ++i, ++characters) {
        if (characters == quotedValueLength)
            return shown + u'\u2026';
        const QChar c = value.at(i);
        if (c.category() == QChar::Other_Control) {
            shown += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0');
            continue;
        }
        shown += c;
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            shown += value.at(++i); // a character beyond the first plane is two units, never cut apart
    }
    return shown;
}
