#include "cli/climain.h"
#include "cli/drawingprogram.h"

int main(int argc, char* argv[])
{
    // The drawing commands run in the program that loads Qt's painting and widgets; the others
    // here, on QtCore alone.
    if (argc > 1 && IsDrawingCommand(QByteArray(argv[1]), argc > 2 ? QByteArray(argv[2]) : QByteArray()))
        return RunDrawingProgram(argv);
    return RunCliProgram<QCoreApplication>(argc, argv, SetUpCoreApplication, DrawingCommandUsages());
}
