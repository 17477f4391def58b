#pragma once
#include "cli/commands.h"

// velmora-cli esporta: writes the whole archive as the spreadsheet file, without a window.
CliCommand EsportaCommand();
