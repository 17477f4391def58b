#pragma once
#include "cli/clicommand.h"

#include <functional>
#include <optional>

class LedgerError;

// The movement ledger on the command line: record a movement, list the movements, the
// inventory at a date.
CliCommand MovimentoCommand();
CliCommand MovimentiCommand();
CliCommand InventarioCommand();

// The --posizione option: a card of the archive in folder; nothing after a usage error or a
// failure, with exitCode set.
std::optional<int> PositionOption(const CliCall& call, const QString& folder, int& exitCode);

// The program folder and the card of --posizione that a command changes; nothing after a usage
// error or a failure, with exitCode set.
struct CardOfFolder
{
    QString folder;
    int position = 0;
};
std::optional<CardOfFolder> CardToChange(const CliCall& call, int& exitCode);
// Says what is wrong with the ledger; returns the exit code of a failure.
int LedgerFailure(const LedgerError& error);
// Runs a change of the ledger and the archive; their failures are said, with the exit code of
// a failure.
int ChangeSayingFailures(const std::function<int()>& change);
