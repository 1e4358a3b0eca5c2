// The failure the user is told about, whichever layer raised it: the text the failure box and
// the command-line tool show, and the kind the start-up failure box names.
#pragma once

#include <QString>
#include <exception>

class UserError : public std::exception {
public:
    explicit UserError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    // The kind named in the start-up failure box ("EDatabaseError" style names are ours to choose).
    virtual QString kind() const = 0;

private:
    QString m_message;
    QByteArray m_utf8;
};
