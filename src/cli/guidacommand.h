#pragma once
#include "cli/clicommand.h"

// velmora-cli guida --pdf FILE: the user guide as a PDF file.
CliCommand GuidaCommand();

// velmora-cli password-iniziale FILE: the password file of a new installation.
CliCommand PasswordInizialeCommand();
