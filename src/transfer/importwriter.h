#pragma once
#include "transfer/csvimport.h"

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
    bool cancelled = false; // the user stopped it
    // Another workstation changed a card the rows update, in the same fields, after the preview:
    // nothing was written, the preview is to be made again.
    bool changedElsewhere = false;
    std::vector<int> writtenRows;
    // After the cards were written: why the ledger could not tell whether it recorded the end
    // of the import (if it did not, the ledger's next use undoes the import whole); empty when
    // it could.
    QString ledgerError;
    // The bytes of a partial card the archive ended in (left by a save that was cut short):
    // the first card the import added took their place.
    int partialCardBytes = 0;
};

// Imports the file as planned into the archive of `folder`: new cards are appended in file
// order and rows whose code is on exactly one card update it (with plan.update), all in one
// pass under the ledger's and the archive's locks. Every change of stock is a movement of the
// ledger: a new card's stock "Giacenza iniziale", an updated card's difference "Rettifica
// inventariale", both noted as an import; a kill at any moment leaves all of the import or,
// once the next copy has undone it, nothing of it. An updated card is merged with what another
// workstation stored since the preview (MergeCard): a field both changed fails the import,
// nothing written. The file must not have changed since the plan. On any failure, or when
// progress returns false, the archive is put back as it was and the movements dropped; if even
// that fails, the result names the rows written, which the ledger's next use takes away.
// Returns true on success.
bool ApplyImport(const ImportPlan& plan, const QString& folder, ImportResult& result,
                 const ImportProgress& progress = {});

// The result as a short Italian text for the user.
QString ImportSummary(const ImportResult& result);
