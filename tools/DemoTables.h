// A small, believable stock of a textile mill for trying the program out.
#pragma once

class TableFolder;

// Fills the five (empty) tables in one transaction: a dozen items, their receipt and issue
// history with the stock totals summed from it, and a few entry rows waiting to be posted.
void fillDemoTables(TableFolder &folder);
