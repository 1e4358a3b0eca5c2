// Start of the program: the main window is made (opening the five tables of the working
// directory, or of the database that `--server CONNINFO` names) and the message loop runs; a failure while making the window ends the program with exit code 1.
#pragma once

class QApplication;

int runProgram(QApplication &app);
// Pixel sizes stay pixels: no scaling with the screen's resolution. Call before the application object.
void disableScreenScaling();
