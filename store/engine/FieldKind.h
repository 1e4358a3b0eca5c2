// The kinds of value a column holds as the store reads it: what the engines, the local SQL and the
// data sets' fields agree on.
#pragma once

enum class FieldKind { String, Float, Date };
