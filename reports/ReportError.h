// Failures of the report engine the user is told about (a page file that cannot be read or
// written); derived from the store's failure so the one failure box shows them.
#pragma once

#include "StoreError.h"

class ReportError : public StoreError {
public:
    using StoreError::StoreError;
    QString kind() const override { return QStringLiteral("ReportError"); }
};
