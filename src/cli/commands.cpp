#include "cli/commands.h"

std::vector<CliCommand> CliCommands()
{
    return {
    };
}
