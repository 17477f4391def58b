#pragma once
#include "cli/clicommand.h"

#include <functional>
#include <memory>
#include <optional>

class LedgerError;

// The movement ledger on the command line: record a movement, list the movements, the
// inventory at a date.
CliCommand MovimentoCommand();
CliCommand MovimentiCommand();
CliCommand InventarioCommand();

// The --posizione option: a card of the store; nothing after a usage error or a failure, with
// exitCode set.
std::optional<int> PositionOption(const CliCall& call, DataStore& store, int& exitCode);

// The home of the data and the card of --posizione that a command changes; nothing after a usage
// error or a failure, with exitCode set.
struct CardOfHome
{
    std::unique_ptr<DataStore> store;
    int position = 0;
};
std::optional<CardOfHome> CardToChange(const CliCall& call, int& exitCode);
// Says what is wrong with the ledger; returns the exit code of a failure.
int LedgerFailure(const LedgerError& error);
// Runs work on the data; the failures of either home are said, with the exit code of a failure
// (of a wrong call, for a change the card cannot hold).
int ChangeSayingFailures(const std::function<int()>& change);
