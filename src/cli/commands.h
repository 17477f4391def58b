#pragma once
#include "cli/clicommand.h"

#include <vector>

// Every command of velmora-cli, in the order the usage lists them.
std::vector<CliCommand> CliCommands();
