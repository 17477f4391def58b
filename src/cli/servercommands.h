#pragma once
#include "cli/clicommand.h"

// velmora-cli server-prepara: creates the program's tables in a server database, or brings them
// up to date.
CliCommand ServerPreparaCommand();
// velmora-cli migra: copies the data from a folder to a server, or from a server to a folder.
CliCommand MigraCommand();
