#include "cli/climain.h"
#include "cli/conteggiostampacommand.h"
#include "cli/etichettecommand.h"
#include "cli/guidacommand.h"
#include "cli/qrcommand.h"
#include "cli/schedacommand.h"
#include "platform/appsetup.h"

#include <QApplication>

// velmora-cli-draw: velmora-cli's drawing commands, started by velmora-cli in its place.
int main(int argc, char* argv[])
{
    // Commands render pages and pictures: a GUI application without a screen is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunCliProgram<QApplication>(
        argc, argv, SetUpApplication,
        {QrCommand(), EtichetteCommand(), SchedaCommand(), GuidaCommand(), ConteggioStampaCommand()});
}
