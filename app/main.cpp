// The program's entry point: its own words on the command line, read before the display is
// opened; its start folder; its window.
#include "DataFolder.h"
#include "InventoryApplication.h"
#include "Program.h"
#include "StartFolder.h"

int main(int argc, char **argv)
{
    if (const auto answered = DataFolder::answerInformation(argc, argv))
        return *answered;
    DataFolder::Request request;
    if (const auto refused = DataFolder::enterGiven(DataFolder::ownArguments(argc, argv), request))
        return *refused;
    scaleWithScreen();
    InventoryApplication app(argc, argv);
    if (const auto ended = enterStartFolder(request))
        return *ended;
    return runProgram(app);
}
