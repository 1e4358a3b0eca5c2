// Failures of the store and of everything built on it, and a silent kind that aborts an action
// without showing anything.
#pragma once

#include "UserError.h"

class StoreError : public UserError {
public:
    using UserError::UserError;
    QString kind() const override { return QStringLiteral("StoreError"); }
};

// Ends the running action quietly: the failure box shows nothing for it.
class SilentAbort : public StoreError {
public:
    SilentAbort() : StoreError(QString()) {}
    QString kind() const override { return QStringLiteral("SilentAbort"); }
};
