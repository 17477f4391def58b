#include "cli/clicommand.h"
#include "cli/commands.h"
#include "cli/etichettecommand.h"
#include "cli/guidacommand.h"
#include "cli/qrcommand.h"
#include "cli/schedacommand.h"
#include "platform/appsetup.h"
#include "platform/coresetup.h"

#include <QApplication>

// velmora-cli-draw: velmora-cli's drawing commands, started by velmora-cli in its place.
int main(int argc, char* argv[])
{
    // Commands render pages and pictures: a GUI application without a screen is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallSeriousMessagesOnly();
    std::vector<QByteArray> arguments(argv + 1, argv + argc);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    SetUpApplication(app);
    return RunCli(arguments, CliCommands({QrCommand(), EtichetteCommand(), SchedaCommand(), GuidaCommand()}));
}
