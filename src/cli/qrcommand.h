#pragma once
#include "cli/clicommand.h"

// velmora-cli qr: writes the symbol of a text as the program's BMP file or prints its modules.
CliCommand QrCommand();
