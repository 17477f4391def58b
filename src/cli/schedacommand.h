#pragma once
#include "cli/clicommand.h"

// velmora-cli scheda --pdf FILE --posizione N: the card print of one card of the archive.
CliCommand SchedaCommand();
