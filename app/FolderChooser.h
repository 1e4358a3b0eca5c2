// The first start from the desktop menu: the user picks the folder of tables, or makes a new one
// with empty tables or the demo stock, and may keep it as DataFolder.
#pragma once

#include <optional>

// Makes the chosen folder the working directory; 0 when the user chose none.
std::optional<int> chooseFolder();
