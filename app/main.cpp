// The program's entry point.
#include "InventoryApplication.h"
#include "Program.h"

int main(int argc, char **argv)
{
    scaleWithScreen();
    InventoryApplication app(argc, argv);
    return runProgram(app);
}
