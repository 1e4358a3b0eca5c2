// Paths as the system gives them. Qt holds a path as text and turns it back into bytes when it
// reaches the system; bytes that are not valid in the locale's encoding come back as other
// bytes (U+FFFD), so a folder of another name would be created and written. Such a path is
// refused instead.
#pragma once

#include <QByteArray>
#include <QString>

namespace ExactPath {

// Empty when `bytes` have a text that goes back to exactly these bytes; otherwise the refusal,
// with the bytes that have none written as \xFF.
QString refusal(const QByteArray &bytes);
// The working directory as text; throws StoreError with the refusal when it has none.
QString currentDirectory();

} // namespace ExactPath
