#pragma once
#include "cli/commands.h"

// velmora-cli etichette: the A4 sheet of twelve labels as a PDF.
CliCommand EtichetteCommand();

// velmora-cli scheda: the article card of one archive position as a PDF.
CliCommand SchedaCommand();
