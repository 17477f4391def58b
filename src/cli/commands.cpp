/*
 * Gathers the commands of the command line into one list, built anew at each call. Most come from
 * their own functions, while the drawing ones are copied from the struct the caller passes, so the
 * same list serves a program that draws and one that has just their usages.
 */
#include "cli/commands.h"

#include "cli/backupcommands.h"
#include "cli/conteggiocommands.h"
#include "cli/esportacommand.h"
#include "cli/importacommand.h"
#include "cli/movimenticommands.h"
#include "cli/passwordinizialecommand.h"
#include "cli/rettificacommand.h"
#include "cli/servercommands.h"
#include "cli/trovacommand.h"

std::vector<CliCommand> CliCommands(const DrawingCommands& drawing)
{
    // The order is part of the result: SubcommandsOf() keeps it too, which is why conteggioStampa
    // stands among the other count commands and not beside the drawing ones.
    return {
        drawing.qr,
        drawing.etichette,
        drawing.scheda,
        EsportaCommand(),
        ImportaCommand(),
        MovimentoCommand(),
        RettificaCommand(),
        MovimentiCommand(),
        InventarioCommand(),
        ConteggioNuovoCommand(),
        ConteggioRegistraCommand(),
        ConteggioImportaCommand(),
        ConteggioDifferenzeCommand(),
        ConteggioChiudiCommand(),
        drawing.conteggioStampa,
        TrovaCommand(),
        drawing.guida,
        PasswordInizialeCommand(),
        BackupCommand(),
        VerificaBackupCommand(),
        RipristinaCommand(),
        BackupElencoCommand(),
        ServerPreparaCommand(),
        MigraCommand(),
    };
}
