// A new file made where nothing has the name yet, never through a link: what a fresh table file
// starts as, before its engine writes it.
#pragma once

#include <QString>

namespace NewFile {

// Whether anything has the name, a dangling link too. A folder that is a file holds nothing.
bool nameTaken(const QString &path);

enum class Outcome { Made, NameTaken, Failed };
// Makes an empty file at `path`, readable and writable as the user's file-creation mask allows;
// fails on any name already there, a dangling link included. `reason` gets the system's words
// for a failure.
Outcome createEmpty(const QString &path, QString &reason);

} // namespace NewFile
