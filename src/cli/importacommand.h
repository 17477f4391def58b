#pragma once
#include "cli/clicommand.h"

// velmora-cli importa FILE [--cartella DIR] [--prova] [--aggiorna]: reads articles from a CSV
// file into the archive, after printing the same preview the table window shows.
CliCommand ImportaCommand();
