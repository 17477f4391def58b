#pragma once
#include "cli/commands.h"

// velmora-cli guida --pdf FILE: writes the user guide.
CliCommand GuidaCommand();

// velmora-cli password-iniziale FILE: writes the password file of a new installation, holding
// the configured initial password, unless the file is already there.
CliCommand PasswordInizialeCommand();
