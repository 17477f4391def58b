#include "cli/clicommand.h"
#include "cli/commands.h"
#include "cli/drawingprogram.h"
#include "platform/coresetup.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // The drawing commands run in the program that loads Qt's painting and widgets; the others
    // here, on QtCore alone.
    if (argc > 1 && IsDrawingCommand(QByteArray(argv[1])))
        return RunDrawingProgram(argv);
    InstallSeriousMessagesOnly();
    // The arguments are the commands' own: Qt is given none of them to interpret.
    std::vector<QByteArray> arguments(argv + 1, argv + argc);
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    SetUpCoreApplication(app);
    return RunCli(arguments, CliCommands(DrawingCommandUsages()));
}
