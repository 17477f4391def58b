#pragma once
#include "archive/schedaarticolo.h"
#include "archive/stockchange.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One change of a card as a writer asks for it: the card as the writer read it (its base), the
// card it wants, and the stock steps it explained. Another copy of the program may have written
// the card since the base was read; the store merges the two (see Ledger::saveEdit).
struct CardEdit
{
    int position = 0;     // 0: a new card, appended
    TSchedaArticolo base; // the card as read when the writer showed or planned it (unused for a new card)
    TSchedaArticolo card; // the card the writer wants stored
    // The stock the writer wants, when its text may not fit the card's field (a box, a sum):
    // none means the card's own.
    std::optional<std::int64_t> stock;
    // The "+" and "-" steps since the base was read, each recorded as its own movement.
    std::vector<StockStep> steps;
    // For a stock change the steps do not explain: empty means "Giacenza iniziale" for a new card
    // and "Rettifica inventariale" for a stored one.
    QString reason;
    QString note;
};

// A field both the writer and another copy changed, to different values.
struct FieldConflict
{
    Campo field = Campo::Codice;
    QString stored; // as the other copy stored it
    QString mine;   // as the writer wants it
    // Who stored it and when, where the movement ledger knows (the stock): empty otherwise.
    QString storedBy;
    QDateTime storedAt;
};

// What became of a CardEdit.
struct CardEditOutcome
{
    int position = 0;
    // Written: the card as stored now. Not written (conflicts): the card as stored meanwhile.
    TSchedaArticolo stored;
    // Not written: the fields to decide, and the card the merge made with the writer's value in
    // each of them (the store recomputes the value from stock and cost in any case).
    std::vector<FieldConflict> conflicts;
    TSchedaArticolo merged;
    // Written: another copy's changes since the base were kept alongside the writer's.
    bool mergedOthers = false;

    bool saved() const { return conflicts.empty(); }
};

// The edit to save again once the user decided each conflict (keepMine[i] for conflicts[i]):
// based on the card as stored meanwhile, wanting the merge with the chosen values. Saving it
// again checks once more for changes made in between.
CardEdit ResolveConflicts(const CardEdit& edit, const CardEditOutcome& outcome, const std::vector<bool>& keepMine);

// How the register stores a card through the movement ledger, merging with changes another copy
// made since the card was shown. Archive failures throw ArchivioError, refusals CardSaveRefused.
// The movement ledger gives the one saver (LedgerCardSaver).
using CardSaver = std::function<CardEditOutcome(const CardEdit& edit)>;
