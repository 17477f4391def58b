#pragma once
#include "cli/clicommand.h"

// velmora-cli trova --scansione TESTO: the positions of the cards a scanned symbol stands for.
CliCommand TrovaCommand();
