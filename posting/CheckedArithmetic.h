// The sums, differences and products that posting and the line total compute. A result beyond
// the range of a double fails at that row, naming the field and the computation, so no field
// is ever given an infinite value.
#pragma once

#include <QChar>
#include <QString>

// `a op b` for op '+', '-' or '×' (U+00D7); throws StoreError
// "Total Harga: 1E308 × 1E308 is out of range" when the result is not finite.
double checkedResult(const QString &fieldName, double a, QChar op, double b);
