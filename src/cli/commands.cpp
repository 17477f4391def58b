#include "cli/commands.h"
#include "cli/esportacommand.h"
#include "cli/guidacommand.h"
#include "cli/printcommands.h"
#include "cli/qrcommand.h"

std::vector<CliCommand> CliCommands()
{
    return {
        QrCommand(), EsportaCommand(), GuidaCommand(), PasswordInizialeCommand(), EtichetteCommand(), SchedaCommand(),
    };
}
