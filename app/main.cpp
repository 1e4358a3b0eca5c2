// The program's entry point: its own words on the command line, its start folder, its window.
#include "DataFolder.h"
#include "InventoryApplication.h"
#include "Program.h"

int main(int argc, char **argv)
{
    if (const auto answered = DataFolder::answerInformation(argc, argv))
        return *answered;
    scaleWithScreen();
    InventoryApplication app(argc, argv);
    if (const auto refused = DataFolder::enter(app.arguments()))
        return *refused;
    return runProgram(app);
}
