// Failures of the store and of everything built on it: one base class carrying the
// text the user sees, and a silent kind that aborts an action without showing anything.
#pragma once

#include <QString>
#include <exception>

class StoreError : public std::exception {
public:
    explicit StoreError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    // The kind named in the start-up failure box ("EDatabaseError" style names are ours to choose).
    virtual QString kind() const { return QStringLiteral("StoreError"); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends the running action quietly: the failure box shows nothing for it.
class SilentAbort : public StoreError {
public:
    SilentAbort() : StoreError(QString()) {}
    QString kind() const override { return QStringLiteral("SilentAbort"); }
};
