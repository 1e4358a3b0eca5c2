// Start of the program: the main window is made (opening the five tables of the working
// directory, or of the database that `--server CONNINFO` names) and the message loop runs; a failure while making the
// window ends the program with exit code 1.
#pragma once

class QApplication;

int runProgram(QApplication &app);
// The layout's pixels are device-independent pixels: a screen of 192 DPI shows every control
// twice as large. Only whole scale factors are used, so each of those pixels stays a whole
// number of the screen's. Call before the application object.
void scaleWithScreen();
