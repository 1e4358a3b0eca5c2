// The program's title, shown on failure boxes, and the program file's name as the start-up
// failure box names it; both come from the file the program was started from.
#pragma once

#include <QString>

// "INVENTORY.EXE" -> "Inventory": no directory, nothing from the first ".", the rest lower case.
QString programTitleOf(const QString &programFile);
QString programTitle();
QString programFileName();
