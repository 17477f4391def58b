#pragma once
#include "cli/clicommand.h"

// velmora-cli etichette --pdf FILE: the A4 sheet of twelve labels the label window prints.
CliCommand EtichetteCommand();
