#pragma once
#include "cli/clicommand.h"

// The movement ledger on the command line: record a movement, list the movements, the
// inventory at a date.
CliCommand MovimentoCommand();
CliCommand MovimentiCommand();
CliCommand InventarioCommand();
