// The binding of a data set's declared fields to its table's columns by name, with the opening
// messages for a missing or mistyped column.
#pragma once

#include "TableColumns.h"

class TDataSet;

namespace FieldBinding {

// The exact column names of the declared fields, in field order. Throws "<object>: Field '%s'
// not found" or "<object>: Type mismatch for field '%s', expecting: %s actual: %s".
QStringList bind(const TDataSet &dataSet, const std::vector<TableColumns::Column> &columns);

} // namespace FieldBinding
