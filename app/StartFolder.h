// The folder of tables once the application object exists: the one set as DataFolder, or under
// --choose-folder the one the user picks; a set folder that cannot be entered is a start-up
// failure like a table that cannot be opened.
#pragma once

#include "DataFolder.h"

#include <optional>

// The exit code when the program ends here (after the failure box, or when nothing was chosen).
std::optional<int> enterStartFolder(const DataFolder::Request &request);
