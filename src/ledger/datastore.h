#pragma once
#include "archive/cardchange.h"
#include "archive/schedaarticolo.h"
#include "ledger/ledger.h"
#include "ledger/movement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One home of the program's data, whichever it is: the program folder (the archive file and the
// movement ledger beside it) or a database server. The commands and windows ask it for cards and
// movements and never know which home answers.
//
// Both homes keep the same promises: positions 1..N, a new card at the next one and never a
// reused one; a card written with the movements that explain its change of stock, together or
// not at all; a save merged with what another workstation stored since the card was read (see
// MergeCard), never a lost update; a movement applied to the stock as stored at that moment.
//
// Failures throw: the folder's ArchivioError and LedgerError, the server's ServerError; from
// both StockStepRefused, CardSaveRefused (a stock or value that does not fit its field) and
// std::invalid_argument (a stock that is not a whole number). A position outside 1..N throws
// ArchivioError in both.
class DataStore
{
public:
    virtual ~DataStore() = default;

    // Where the data are, for messages: the folder, or the server's host.
    virtual QString where() const = 0;

    virtual int cardCount() = 0;
    virtual TSchedaArticolo readCard(int position) = 0;
    // Calls visit(position, card) for the cards from first on, in order and as last committed,
    // until it returns false.
    virtual void readCards(int first, const std::function<bool(int, const TSchedaArticolo&)>& visit) = 0;

    // Saves one change of a card with its movements, merged with what was stored meanwhile;
    // with conflicts nothing is written (see CardEditOutcome).
    virtual CardEditOutcome saveEdit(const CardEdit& edit) = 0;
    // Adds quantity to the stored card's stock as one movement, through the same merge.
    virtual SavedCard moveStock(int position, std::int64_t quantity, const QString& reason, const QString& note) = 0;
    // Records the difference between the card's stock and the one its movements lead to as one
    // "Rettifica inventariale" noted with its cause, leaving the card as it is.
    virtual SavedCard recordDifference(int position, const QString& cause) = 0;
    // Many cards in one write, all or nothing (an import), in order; a card may be saved more
    // than once. A stored card's change is explained as "Rettifica inventariale" unless its save
    // gives its own reason; a new card gets one movement of the stock the batch leaves it with,
    // noted as the first new card's save is (an import notes them all alike). Returns each
    // save's position.
    virtual std::vector<int> saveCards(const std::vector<CardSave>& saves) = 0;

    // The movements of a period, oldest first; of one card, newest first.
    virtual std::vector<Movement> movements(const MovementFilter& filter) = 0;
    virtual std::vector<Movement> history(int position) = 0;
    // Calls visit for every card with its stock and value at the end of date.
    virtual void
    inventoryAt(const QDate& date,
                const std::function<void(int position, const TSchedaArticolo& card, const CardAtDate& at)>& visit) = 0;

    // For tests and tools: when movements are stamped and by whom.
    virtual void setClock(std::function<QDateTime()> now) = 0;
    virtual void setAuthor(const QString& user, const QString& computer) = 0;
};

// The program folder as a home of the data.
std::unique_ptr<DataStore> OpenFolderStore(const QString& programFolder);
