#pragma once
#include "cli/clicommand.h"

// velmora-cli esporta FILE: the whole archive as the table window's spreadsheet file.
CliCommand EsportaCommand();
