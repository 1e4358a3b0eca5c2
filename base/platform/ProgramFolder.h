// The folder that holds the running program's file. Qt tells it only once an application object
// exists, and the tool chooses which application to make by a module it finds in that folder.
#pragma once

#include <QString>

namespace ProgramFolder {

// Absolute; empty when the system does not say.
QString path();

} // namespace ProgramFolder
