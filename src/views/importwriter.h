#pragma once
#include "views/csvimport.h"

#include <QString>
#include <functional>
#include <vector>

// What an import did.
struct ImportResult
{
    int appended = 0;
    int updated = 0;
    int dropped = 0;
    int firstPosition = 0; // of the first card added, 0 when none
    QString error;         // why the import failed; empty on success
    // On failure: true when the archive is back as it was before the import. Otherwise
    // writtenRows lists the rows of the file whose cards stayed written.
    bool undone = false;
    std::vector<int> writtenRows;
    // After a successful import: why the stock movements of the new cards could not be
    // recorded in the ledger (the cards stay imported); empty when they were.
    QString ledgerError;
};

// Imports the file as planned into the archive of `folder`: new cards are appended in file
// order and rows whose code is on exactly one card update it (with plan.update), all in one
// pass under the archive's write lock. The file must not have changed since the plan. On any
// failure the archive is put back as it was; if even that fails, the result names the rows
// written. Returns true on success. Once the cards are in, every new card with a stock other
// than 0 gets its "Giacenza iniziale" movement in the ledger.
bool ApplyImport(const ImportPlan& plan, const QString& folder, ImportResult& result);

// The result as a short Italian text for the user.
QString ImportSummary(const ImportResult& result);
