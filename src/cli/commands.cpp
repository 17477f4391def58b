#include "cli/commands.h"

#include "cli/esportacommand.h"
#include "cli/etichettecommand.h"
#include "cli/guidacommand.h"
#include "cli/importacommand.h"
#include "cli/movimenticommands.h"
#include "cli/qrcommand.h"
#include "cli/schedacommand.h"
#include "cli/trovacommand.h"

std::vector<CliCommand> CliCommands()
{
    return {
        QrCommand(),      EtichetteCommand(), SchedaCommand(),           EsportaCommand(),
        ImportaCommand(), MovimentoCommand(), MovimentiCommand(),        InventarioCommand(),
        TrovaCommand(),   GuidaCommand(),     PasswordInizialeCommand(),
    };
}
