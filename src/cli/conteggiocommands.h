#pragma once
#include "cli/clicommand.h"

#include <functional>
#include <optional>

class Ledger;
class Stocktakes;

// The stocktake on the command line: "conteggio nuovo", "registra", "importa", "differenze",
// "chiudi" ("conteggio stampa" draws: it runs in velmora-cli-draw).
CliCommand ConteggioNuovoCommand();
CliCommand ConteggioRegistraCommand();
CliCommand ConteggioImportaCommand();
CliCommand ConteggioDifferenzeCommand();
CliCommand ConteggioChiudiCommand();

// The "--conteggio N" option every command of a count takes.
CliOption CountOption();

// Runs work on the counts of the folder the call names, the ledger opened for writing or only
// for reading; the number of --conteggio is checked (a count that exists, open when it must be).
// Failures are said with their exit code: a wrong count or entry 2, the ledger or the archive 1.
enum class CountAccess
{
    Read,
    Write
};
int WithCount(const CliCall& call, CountAccess access, bool mustBeOpen,
              const std::function<int(const QString& folder, Ledger& ledger, Stocktakes& counts, int number)>& work);
