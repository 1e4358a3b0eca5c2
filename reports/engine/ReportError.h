// Failures of the report engine the user is told about (a page file that cannot be read or
// written, a PDF or image that cannot be made); shown by the same failure box as the store's.
#pragma once

#include "UserError.h"

class ReportError : public UserError {
public:
    using UserError::UserError;
    QString kind() const override { return QStringLiteral("ReportError"); }
};
