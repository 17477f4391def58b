// Settling pending movements: a save stores its movements pending, writes its cards, then
// confirms them; what a save that never ended left pending is decided here, against the
// archive, under the ledger's lock, together with the new cards of a batch that died.
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"
#include "ledger/ledgerstate.h"

#include <deque>
#include <map>
#include <unordered_map>

void Ledger::State::reconcileIfPending(LedgerLock::Patience patience)
{
    if (db->readOnly() || !hasPending())
        return;
    LedgerLock lock(folder, patience);
    reconcile();
}

bool Ledger::State::hasPending()
{
    SqliteStatement query(*db, "SELECT EXISTS (SELECT 1 FROM movimenti WHERE in_sospeso = 1) "
                               "OR EXISTS (SELECT 1 FROM accodamenti)");
    return query.step() && query.integer(0) != 0;
}

namespace {

// One save of a card: its movements and the card as that save wrote it.
struct Version
{
    std::int64_t print = 0;
    std::int64_t finalStock = 0;
    std::vector<std::int64_t> ids;
};

// A card with pending movements: its versions in the order they were saved.
struct PendingCard
{
    int position = 0; // 0: a new card
    int cardsBefore = 0;
    std::vector<Version> versions;
};

// How many versions of the card the archive holds: up to the latest one it matches.
std::size_t versionsHeld(const std::vector<Version>& versions, const TSchedaArticolo& stored)
{
    const std::int64_t print = CardFingerprint(stored);
    for (std::size_t n = versions.size(); n > 0; --n) {
        if (versions[n - 1].print == print)
            return n;
    }
    // Written, then changed by a save that leaves the stock alone (no movement, another print).
    const std::int64_t stock = StoredStock(stored);
    for (std::size_t n = versions.size(); n > 0; --n) {
        if (versions[n - 1].finalStock == stock)
            return n;
    }
    return 0;
}

} // namespace

// Under the lock: every pending movement belongs to a save that has ended, or to a copy of
// the program that died between storing it and writing the card. A card's movements are kept
// up to the latest version of it that the archive holds (a new card: anywhere after the cards
// there were), the others dropped.
std::vector<Ledger::State::Decision> Ledger::State::decidePending(Archivio& archive)
{
    std::map<std::int64_t, PendingCard> cards; // by the card's key in its save
    {
        SqliteStatement query(*db, "SELECT id, posizione, giacenza_dopo, scheda_n, schede_prima, impronta "
                                   "FROM movimenti WHERE in_sospeso = 1 ORDER BY id");
        while (query.step()) {
            PendingCard& card = cards[query.integer(3)];
            card.position = static_cast<int>(query.integer(1));
            card.cardsBefore = static_cast<int>(query.integer(4));
            const std::int64_t print = query.integer(5);
            if (card.versions.empty() || card.versions.back().print != print)
                card.versions.push_back({print, 0, {}});
            card.versions.back().finalStock = query.integer(2);
            card.versions.back().ids.push_back(query.integer(0));
        }
    }
    if (cards.empty())
        return {};

    const int count = NumeroSchede(archive);
    int firstNew = count;
    for (const auto& [key, card] : cards) {
        if (card.position == 0)
            firstNew = std::min(firstNew, card.cardsBefore);
    }
    // Where each fingerprint appears among the cards appended since.
    std::unordered_map<std::int64_t, std::deque<int>> appended;
    if (firstNew < count) {
        ReadCardsFrom(archive, firstNew + 1, [&](int position, const TSchedaArticolo& card) {
            appended[CardFingerprint(card)].push_back(position);
            return true;
        });
    }

    std::vector<Decision> decisions;
    for (const auto& [key, card] : cards) {
        int position = 0;
        std::size_t held = 0;
        if (card.position > 0 && card.position <= count) {
            held = versionsHeld(card.versions, LeggiScheda(archive, card.position));
            position = card.position;
        } else if (card.position == 0) {
            // Saves append in order: the first unclaimed copy after the cards there were, of
            // the latest version found.
            for (std::size_t n = card.versions.size(); n > 0 && held == 0; --n) {
                auto& places = appended[card.versions[n - 1].print];
                while (!places.empty() && places.front() <= card.cardsBefore)
                    places.pop_front();
                if (!places.empty()) {
                    position = places.front();
                    places.pop_front();
                    held = n;
                }
            }
        }
        for (std::size_t v = 0; v < card.versions.size(); ++v) {
            for (const std::int64_t id : card.versions[v].ids)
                decisions.push_back({id, v < held ? position : 0});
        }
    }
    return decisions;
}

void Ledger::State::applyDecisions(const std::vector<Decision>& decisions)
{
    SqliteStatement keep(*db, "UPDATE movimenti SET in_sospeso = 0, posizione = ?2, scheda_n = NULL, "
                              "schede_prima = NULL, impronta = NULL WHERE id = ?1");
    SqliteStatement drop(*db, "DELETE FROM movimenti WHERE id = ?1");
    for (const Decision& decision : decisions) {
        if (decision.position > 0)
            keep.bind(1, decision.id).bind(2, decision.position).run();
        else
            drop.bind(1, decision.id).run();
    }
}

void Ledger::State::reconcile()
{
    std::optional<AppendMarker> marker = FindAppendMarker(*db);
    Archivio archive = ApriArchivio(folder);
    // A batch that died is undone whole: an import is all or nothing.
    while (marker && marker->firstMovement) {
        UndoBatch(*db, *marker, archive);
        marker = FindAppendMarker(*db);
    }
    // The cards of a batch that died are read under the archive's lock, and are on the disk
    // before the movements that follow them are.
    std::optional<ArchiveBatch> appended;
    if (marker) {
        appended.emplace(archive);
        appended->sync();
    }
    const std::vector<Decision> decisions = decidePending(archive);
    if (decisions.empty() && !marker)
        return;
    SqliteTransaction transaction(*db);
    applyDecisions(decisions);
    if (marker)
        StoreAppendedMovements(*db, *marker, *appended);
    transaction.commit();
    if (appended)
        appended->commit();
}
