#pragma once
#include "cli/clicommand.h"
#include "cli/drawingcommands.h"

#include <vector>

// Every command of velmora-cli, in the order the usage lists them, with the drawing commands
// as given: their usages alone in velmora-cli, the whole commands in velmora-cli-draw.
std::vector<CliCommand> CliCommands(const DrawingCommands& drawing);
