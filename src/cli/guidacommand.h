#pragma once
#include "cli/clicommand.h"

// velmora-cli guida --pdf FILE: the user guide as a PDF file.
CliCommand GuidaCommand();
