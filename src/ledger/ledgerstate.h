#pragma once
// The inside of a Ledger, shared by the files that implement it.
#include "ledger/ledger.h"

#include <optional>

struct Ledger::State
{
    QString folder;
    std::optional<SqliteDb> db; // none: no ledger file yet (opened for reading)
    std::function<QDateTime()> now;
    QString user;
    QString computer;

    bool hasLayout();
    int visiblePending() const;
    bool hasPending();
    void reconcileIfPending();
    // A pending movement kept at a card's position, or dropped (position 0).
    struct Decision
    {
        std::int64_t id;
        int position;
    };
    std::vector<Decision> decidePending();
    void applyDecisions(const std::vector<Decision>& decisions);
    void reconcile();
    enum class Confirm
    {
        Now,
        Later
    };
    std::vector<SavedCard> saveLocked(const std::vector<CardSave>& saves, const CardWriter& writer, Confirm when);
    std::vector<Movement> planMovements(const CardSave& save, std::int64_t before, const QDateTime& when) const;
    void storePending(const std::vector<Decision>& decisions, const std::vector<CardSave>& saves,
                      std::vector<SavedCard>& saved, int cardCount);
    void confirm(const std::vector<SavedCard>& saved);
};
