// Arithmetic that refuses to leave the range of a double.
#include "CheckedArithmetic.h"

#include "StoreError.h"
#include "TextForms.h"

#include <cmath>

double checkedResult(const QString &fieldName, double a, QChar op, double b)
{
    const double result = op == u'+' ? a + b : op == u'-' ? a - b : a * b;
    if (!std::isfinite(result))
        throw StoreError(QStringLiteral("%1: %2 %3 %4 is out of range")
                             .arg(fieldName, TextForms::formatNumber(a), QString(op), TextForms::formatNumber(b)));
    return result;
}
