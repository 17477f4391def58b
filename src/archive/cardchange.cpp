#include "archive/cardchange.h"

CardEdit ResolveConflicts(const CardEdit& edit, const CardEditOutcome& outcome, const std::vector<bool>& keepMine)
{
    CardEdit again = edit;
    again.base = outcome.stored;
    again.card = outcome.merged;
    // The merge holds the stock to store, unless the user keeps a typed stock of their own.
    again.stock.reset();
    for (std::size_t i = 0; i < outcome.conflicts.size(); ++i) {
        const Campo field = outcome.conflicts[i].field;
        if (i < keepMine.size() && keepMine[i]) {
            if (field == Campo::Giacenza)
                again.stock = edit.stock;
            continue;
        }
        again.card.setBytes(field, outcome.stored.bytes(field));
        // The stock as stored is kept: the steps that led to the writer's stock go with it.
        if (field == Campo::Giacenza)
            again.steps.clear();
    }
    return again;
}
