#pragma once
#include "cli/clicommand.h"

// velmora-cli password-iniziale FILE: the password file of a new installation.
CliCommand PasswordInizialeCommand();
