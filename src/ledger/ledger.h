#pragma once
#include "archive/schedaarticolo.h"
#include "ledger/movement.h"
#include "ledger/sqlitedb.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The movement ledger ("Movimenti_Magazzino.db" in the program folder): every change of a
// card's stock with when, who, how much and why. A card change and its movements are written
// together, under a lock shared by every copy of the program: the movements are stored pending
// first, then the card is written; the next opening or save reconciles pending movements
// against the cards (kept when the card was written, dropped when it was not), so a crash at any
// moment leaves card and ledger agreeing again.
//
// Saving cards (the register, the command line, an import):
//
//     Ledger ledger = Ledger::openForWriting(programFolder);
//     ledger.saveCard({card, position, change});   // position 0 appends a new card
//
// An import appends its cards in one call; each card with a stock other than 0 gets a
// "Giacenza iniziale" movement, and the writer (optional) writes every card in one pass:
//
//     std::vector<CardSave> saves;
//     for (const TSchedaArticolo& card : imported)
//         saves.push_back({card});
//     ledger.saveCards(saves, writer);
//
// Every failure throws LedgerError (the ledger) or ArchivioError (the archive).

// How a save explains the change of the card's stock.
struct StockChange
{
    // The dialog steps since the card was shown, in order. They are recorded one movement
    // each when together they make exactly the change from the stored stock.
    std::vector<StockStep> steps;
    // For any other change: empty means "Giacenza iniziale" for a new card and "Rettifica
    // inventariale" for a stored one.
    QString reason;
    QString note;
};

// One card to write: position 0 appends it as a new card.
struct CardSave
{
    TSchedaArticolo card;
    int position = 0;
    StockChange change;
};

struct SavedCard
{
    int position = 0;
    std::vector<Movement> movements; // recorded for this save, oldest first
};

// Writes every card of saves (in order) and returns their positions; it may stop with an
// exception after writing some of them. The default writes each with ScriviScheda or
// AccodaScheda.
using CardWriter = std::function<std::vector<int>(const std::vector<CardSave>& saves)>;

// The stock, unit cost and value of a card at the end of a day.
struct CardAtDate
{
    std::int64_t stock = 0;
    double unitCost = 0;   // weighted average of the loads up to the day, or the card's cost
    bool averaged = false; // the cost comes from loads
    double value = 0;      // stock x unit cost, rounded to the cent
};

// The movements of a period, of one card or of all.
struct MovementFilter
{
    int position = 0; // 0: every card
    QDate from;       // null: from the first
    QDate to;         // null: to the last (inclusive)
};

class Ledger
{
public:
    // Program folder + "Movimenti_Magazzino.db".
    static QString path(const QString& programFolder);

    // Opens the ledger to write movements: creates it on first use, brings an older layout up
    // to date and reconciles pending movements.
    static Ledger openForWriting(const QString& programFolder);
    // Opens the ledger to read: never creates or changes its layout; a missing file reads as
    // an empty ledger. Pending movements are reconciled first when the file can be written.
    static Ledger openForReading(const QString& programFolder);

    Ledger(Ledger&&) noexcept;
    Ledger& operator=(Ledger&&) noexcept;
    ~Ledger();

    SavedCard saveCard(const CardSave& save);
    std::vector<SavedCard> saveCards(const std::vector<CardSave>& saves, const CardWriter& writer = {});

    // Adds quantity (signed) to the stored card's stock, recomputes its value and records the
    // movement. The card is read under the lock, so movements of several copies add up.
    SavedCard moveStock(int position, std::int64_t quantity, const QString& reason, const QString& note);

    // The card's movements, newest first.
    std::vector<Movement> history(int position) const;
    // The movements of a period, oldest first.
    std::vector<Movement> movements(const MovementFilter& filter) const;

    // Calls visit for every card of the archive with its stock and value at the end of date.
    // Cards without movements count with their current stock.
    void inventoryAt(
        const QDate& date,
        const std::function<void(int position, const TSchedaArticolo& card, const CardAtDate& at)>& visit) const;

    // For tests and tools: when movements are stamped and by whom.
    void setClock(std::function<QDateTime()> now);
    void setAuthor(const QString& user, const QString& computer);

private:
    struct State;
    explicit Ledger(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// One save of the register: through the ledger. When the ledger file is damaged, foreign or
// of a later version, a save that leaves the stock as stored needs no movement and is done all
// the same; a save that changes it throws the LedgerError (the card is not written).
SavedCard SaveCardWithMovements(const QString& programFolder, const CardSave& save);

// Reconciles movements left pending (a copy of the program killed while saving), when the
// ledger exists and can be written; any failure is left for the next use to report.
void SettlePendingMovements(const QString& programFolder) noexcept;

// The register's way of saving through the ledger (see CardSaver): refusals of the ledger and
// a stock that is not a whole number become CardSaveRefused with their message.
CardSaver LedgerCardSaver(const QString& programFolder);
