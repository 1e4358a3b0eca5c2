// A stored value that its field cannot read: a text in a number column, a blob, an integer or a
// text that is no date in a date column, an infinite number. Such a cell is kept as it was read,
// shown as what it holds with a mark, written back unchanged, and refused by anything that
// would read it as a value.
#pragma once

#include "StoreError.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

struct UnreadableCell {
    QVariant stored; // exactly as the file holds it
};
Q_DECLARE_METATYPE(UnreadableCell)

namespace StoredCell {

// `stored` kept as an unreadable cell.
QVariant unreadable(const QVariant &stored);
bool isUnreadable(const QVariant &value);
// The value to write back to the file: an unreadable cell as it was read, anything else as is.
QVariant asStored(const QVariant &value);
// What the stored value holds, as text: a text as it is, a number in full, a blob in SQL's
// X'…' form unless it is valid UTF-8 text.
QString storedText(const QVariant &stored);
// The grids' and reports' text of an unreadable cell: its stored text between marks.
QString markedText(const QVariant &value);

} // namespace StoredCell

// A read of an unreadable cell as a value: names the table, the row, the field and the text.
class CellKindError : public StoreError {
public:
    using StoreError::StoreError;
    QString kind() const override { return QStringLiteral("CellKindError"); }
};
