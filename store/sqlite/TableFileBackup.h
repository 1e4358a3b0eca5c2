// A consistent copy of the five table files into a folder, while other copies of the program
// may write to them: SQLite's online backup of each file, all five read at one moment.
#pragma once

#include <QString>

namespace TableFiles {

// Refuses a destination that holds any of the five names; removes what it made when it fails.
void backUp(const QString &directory, const QString &destination);

} // namespace TableFiles
