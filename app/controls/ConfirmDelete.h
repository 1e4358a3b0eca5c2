// The delete confirmation shared by the grids and the navigators.
#pragma once

class QWidget;

// "Delete record?" captioned "Confirm", "OK" (default) and "Cancel"; true for "OK" only.
bool confirmDelete(QWidget *parent);
