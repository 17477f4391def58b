#pragma once
#include "cli/clicommand.h"

// "conteggio stampa": the count sheets or the record of a count as a PDF (velmora-cli-draw).
CliCommand ConteggioStampaCommand();
