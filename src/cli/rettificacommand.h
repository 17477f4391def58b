#pragma once
#include "cli/clicommand.h"

// Records the difference between a card's stock and the stock its movements lead to as a
// "Rettifica inventariale" with its cause, leaving the card as it is.
CliCommand RettificaCommand();
