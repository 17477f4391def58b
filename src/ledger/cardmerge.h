#pragma once
#include "archive/cardchange.h"

#include <optional>
#include <vector>

// The card a save stores, made from what the writer read (edit.base), what it wants (edit.card,
// edit.stock) and what is stored now (stored; none for a new card), field by field:
//  - a field only the other copy changed keeps the stored value;
//  - a field only the writer changed takes the writer's;
//  - a field both changed to different values is a conflict (the merge has the writer's);
//  - the stock is never merged as a text: the writer's steps, when they are what changed it,
//    are added to the stored stock; a stock typed over one another copy changed is a conflict;
//  - the value follows the merged stock and cost (merged as a field when they are no numbers).
// Throws CardSaveRefused when the stock or the value does not fit its field, std::invalid_argument
// when the wanted stock is not a whole number.
struct CardMerge
{
    TSchedaArticolo card;
    std::vector<FieldConflict> conflicts;
    bool others = false;          // a change of another copy was kept
    std::vector<StockStep> steps; // the steps that explain the stock change, when they do
};
CardMerge MergeCard(const CardEdit& edit, const std::optional<TSchedaArticolo>& stored);
