#pragma once
#include "cli/clicommand.h"

// Backups on the command line: take one, verify one, restore one, list those of a folder.
CliCommand BackupCommand();
CliCommand VerificaBackupCommand();
CliCommand RipristinaCommand();
CliCommand BackupElencoCommand();
