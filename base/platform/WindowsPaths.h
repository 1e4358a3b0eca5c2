// Paths on Windows as the system takes them, for this folder's Windows files only: UTF-16
// throughout (a narrow C runtime call would go through the 8-bit code page and lose
// characters), reparse points (links, junctions) told apart from plain files, and the system's
// own words for a failure.
#pragma once

#include <QString>
#include <string>

namespace WindowsPaths {

std::wstring wide(const QString &path); // native separators, UTF-16
QString errorText(unsigned long error); // the system's words for an error code
QString lastError();                    // the same for GetLastError()

// Empty when nothing has the name or it is a plain file; otherwise why it is not one:
// "<name> is a symbolic link" for any reparse point, as for a link on Linux.
QString notPlainFile(const QString &path);
// The same told by an open handle (a HANDLE) rather than by the name, which another process
// may have changed since.
QString notPlainFile(void *handle, const QString &path);

} // namespace WindowsPaths
