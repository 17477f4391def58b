#pragma once
#include "archive/cardchange.h"
#include "archive/schedaarticolo.h"
#include "ledger/movement.h"
#include "ledger/sqlitedb.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// The movement ledger ("Movimenti_Magazzino.db" in the program folder): every change of a
// card's stock with when, who, how much and why. A card change and its movements are written
// together, under a lock shared by every copy of the program: the movements are stored pending
// first, then the card is written; the next opening or save reconciles pending movements
// against the cards (kept when the card was written, dropped when it was not), so a crash at any
// moment leaves card and ledger agreeing again.
//
// Every writer of a card (the register, a movement of the command line) goes through saveEdit:
//
//     Ledger ledger = Ledger::openForWriting(programFolder);
//     CardEditOutcome done = ledger.saveEdit({position, cardAsRead, cardWanted, stock, steps});
//     if (!done.saved()) ... the user decides done.conflicts, then ResolveConflicts and again
//
// which merges with what another copy stored since the card was read (see MergeCard).
//
// An import writes many cards in one pass of its own through a LedgerBatch (see below): its
// changes of stored cards are stored pending before a byte of them is written, and a mark
// before its first new card, so a kill at any moment leaves no written card without its
// movements.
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

// The stock, unit cost and value of a card at the end of a day.
struct CardAtDate
{
    std::int64_t stock = 0;
    double unitCost = 0;   // weighted average of the loads up to the day, or the card's cost
    bool averaged = false; // the cost comes from loads
    double value = 0;      // stock x unit cost, rounded to the cent
};

// Movements left pending, settled for a reading only: by id, the position of the card each is
// kept for, or 0 when it is dropped.
using SettledPending = std::unordered_map<std::int64_t, int>;

// What moved after the end of a day and what was loaded up to it, card by card: the ledger's
// half of an inventory at that date.
class MovementsAtDate
{
public:
    MovementsAtDate() = default;
    // Room for the sums of cardCount cards made elsewhere (a server adds them up itself), each
    // card's given with set().
    explicit MovementsAtDate(std::size_t cardCount) : m_sums(cardCount + 1) {}
    // The sums of the card at position (from 1): the sum of the movements after the day, the
    // quantity loaded up to it and its cost. A position out of range is ignored.
    void set(int position, std::int64_t later, double loaded, double loadedCost);

    // A card's stock and value at the end of the day, from its current stock and cost.
    CardAtDate of(int position, std::int64_t currentStock, std::optional<double> cardCost) const;
    CardAtDate of(int position, const TSchedaArticolo& card) const;

private:
    friend class Ledger;
    void add(SqliteDb& db, std::int64_t from, std::int64_t to, std::int64_t end, const SettledPending& settled);
    // A card's sums side by side: the rows come in no order of cards, and each touches one
    // place in memory rather than three.
    struct Sums
    {
        std::int64_t later = 0; // the sum of the movements after the day
        double loaded = 0;      // the quantity loaded up to the day
        double loadedCost = 0;  // and its cost
    };
    std::vector<Sums> m_sums; // by position
};

// The movements of a period, of one card or of all.
struct MovementFilter
{
    int position = 0; // 0: every card
    QDate from;       // null: from the first
    QDate to;         // null: to the last (inclusive)
};

class ArchiveBatch;
class LedgerBatch;

class Ledger
{
public:
    // Program folder + "Movimenti_Magazzino.db".
    static QString path(const QString& programFolder);

    // What opening for writing does with the movements left pending: settles them at once, or
    // leaves them to the first save, which settles them in its own commit (every save does):
    // one synced commit less for a process that saves once.
    enum class PendingAtOpen
    {
        Settled,
        LeftToTheFirstSave
    };
    // Opens the ledger to write movements: creates it on first use, brings an older layout up
    // to date and reconciles pending movements (as pending says).
    static Ledger openForWriting(const QString& programFolder, PendingAtOpen pending = PendingAtOpen::Settled);
    // Opens the ledger to read: never writes to it or to the archive, so a folder or a copy the
    // program may only read is read all the same, and never waits for a copy that is saving. A
    // missing file reads as an empty ledger. Movements left pending are settled for the reading
    // only, as the next writer will settle them: kept when the archive holds their card, dropped
    // when it does not or when they belong to a batch that has not ended (one that died is
    // undone by the next writer). Cards are read as last committed through CommittedArchive.
    static Ledger openForReading(const QString& programFolder);

    Ledger(Ledger&&) noexcept;
    Ledger& operator=(Ledger&&) noexcept;
    ~Ledger();

    // Writes the card as given (its stock change explained by save.change), whatever is stored.
    SavedCard saveCard(const CardSave& save);
    // Under the lock: reads the stored card, merges the writer's change with it (MergeCard) and,
    // unless fields conflict, writes the merge with the movements of its stock change: the
    // writer's steps, or an adjustment. With conflicts nothing is written. Throws as saveCard,
    // and CardSaveRefused for a stock or a value that does not fit its field.
    CardEditOutcome saveEdit(const CardEdit& edit);
    // Writes the cards in one pass of the archive with one sync (see LedgerBatch).
    std::vector<SavedCard> saveCards(const std::vector<CardSave>& saves);

    // Takes the ledger's lock for a batch of saves (see LedgerBatch); the ledger must outlive it.
    // The new cards the batch appends have their stock recorded with this note.
    LedgerBatch beginBatch(const QString& note = {});

    // Adds quantity (signed) to the stored card's stock, recomputes its value and records the
    // movement, through the same merge as saveEdit. The card is read under the lock, so
    // movements of several copies add up; a stock or value that would not fit is refused.
    SavedCard moveStock(int position, std::int64_t quantity, const QString& reason, const QString& note);

    // Records the difference between the stored card's stock and the stock its movements lead
    // to as one "Rettifica inventariale" noted with its cause, leaving the card as it is: how a
    // disagreement (LedgerError::Kind::Disagrees) is settled when the card is right. Returns
    // the movement, none when they agree. Throws std::invalid_argument for an empty cause.
    SavedCard recordDifference(int position, const QString& cause);

    // The card's movements, newest first.
    std::vector<Movement> history(int position) const;
    // The movements of a period, oldest first.
    std::vector<Movement> movements(const MovementFilter& filter) const;

    // The movements of cards 1..cardCount summed for an inventory at date. It may run on a
    // thread of its own while the caller reads the cards (the ledger is used by nothing else).
    MovementsAtDate movementsAt(const QDate& date, int cardCount) const;
    // The same at a moment: movements stamped after it (to the second) are later.
    MovementsAtDate movementsAt(const QDateTime& moment, int cardCount) const;
    // Calls visit for every card of the archive with its stock and value at the end of date.
    // Cards without movements count with their current stock.
    void inventoryAt(
        const QDate& date,
        const std::function<void(int position, const TSchedaArticolo& card, const CardAtDate& at)>& visit) const;

    // For tests and tools: when movements are stamped and by whom.
    void setClock(std::function<QDateTime()> now);
    void setAuthor(const QString& user, const QString& computer);

private:
    friend class LedgerBatch;
    friend class Stocktakes;
    MovementsAtDate movementsBefore(std::int64_t end, int cardCount) const;
    friend void SettlePendingMovements(const QString& programFolder) noexcept;
    struct State;
    explicit Ledger(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// Many cards written in one pass of the archive (an import), each with the movements that
// explain its change of stock. A stored card's change is "Rettifica inventariale" (unless the
// save gives its own reason) with the save's note; the stock before each save is the card's as
// stored when the batch began, or as an earlier save of the same batch left it, so a card may be
// saved more than once. A card the batch appends gets one movement from the state the batch
// leaves it in: its stock as "Giacenza iniziale" with the batch's note (its saves' own changes
// are not used). While the batch only appends, those movements are stored on a thread of its
// own as the cards are written: until confirm() or abandon() the Ledger is the batch's alone.
// Always lock the ledger before the archive:
//
//     Ledger ledger = Ledger::openForWriting(folder);
//     LedgerBatch movements = ledger.beginBatch(note); // the ledger's lock, first
//     Archivio archive = ApriArchivio(folder);
//     ArchiveBatch cards(archive);                     // then the archive's
//     for (each chunk of saves, in the order the cards are to be written)
//         positions = movements.write(chunk, cards);   // what a crash needs first, then the cards
//     movements.confirm(cards);                        // the cards on the disk, then the movements
//
// On a failure: cards.rollback() (or its destructor), then movements.abandon() (or its
// destructor, which runs after the ArchiveBatch's when declared before it): the movements of
// the cards the archive holds as written are kept or made, the others dropped. A copy of the
// program killed part-way leaves the same work to the next copy that takes the ledger's lock.
class LedgerBatch
{
public:
    // The note an import gives the movements of the cards it writes.
    static inline const QString ImportNote = QStringLiteral("Importazione da file CSV");

    LedgerBatch(LedgerBatch&&) noexcept;
    LedgerBatch& operator=(LedgerBatch&&) = delete;
    ~LedgerBatch();

    // Stores, in one synced commit, the movements of the saves of stored cards pending and,
    // before the batch's first new card, the mark of its new cards; then writes the cards
    // through cards (position 0 appends) and returns their positions. Throws LedgerError,
    // ArchivioError, std::invalid_argument for a stock that is not whole or StockStepRefused for
    // a reason the change may not have (nothing of this chunk is written then).
    std::vector<int> write(std::span<const CardSave> saves, ArchiveBatch& cards);
    std::vector<int> write(const std::vector<CardSave>& saves, ArchiveBatch& cards)
    {
        return write(std::span<const CardSave>(saves), cards);
    }
    // After the last write: syncs the cards keeping the archive's lock, makes every movement of
    // the batch final in one commit (the new cards' derived from the cards as written), then
    // commits the cards. Returns the number of movements. Throws ArchivioError or LedgerError
    // with nothing of the batch kept by the ledger: the caller rolls the cards back. Only when
    // the ledger cannot even tell whether its commit happened are the cards committed all the
    // same, their movements left to the ledger's next use: the error goes to *unsettled, or is
    // thrown when unsettled is null.
    std::size_t confirm(ArchiveBatch& cards, std::optional<LedgerError>* unsettled = nullptr);
    // Work of the caller's own that confirm() does in the commit that makes the batch's
    // movements final (in a commit of its own when the batch wrote nothing): it stands or falls
    // with them. What it throws undoes the batch as any failure before that commit does.
    void alsoOnConfirm(std::function<void(SqliteDb& db)> work);
    // After the cards were rolled back or left part-way: undoes the batch, putting the archive
    // back as it was before it. False when that could not be done now (the next copy that takes
    // the ledger's lock does it).
    bool abandon() noexcept;

private:
    friend class Ledger;
    struct Plan;
    LedgerBatch(Ledger::State& state, std::unique_ptr<Plan> plan);
    std::vector<int> write(std::span<const CardSave> saves, ArchiveBatch& cards,
                           std::vector<std::vector<Movement>>* movements);
    Ledger::State* m_state;
    std::unique_ptr<Plan> m_plan;
    std::function<void(SqliteDb& db)> m_alsoOnConfirm;
};

// One save of the register: through the ledger (Ledger::saveEdit). When the ledger file is
// damaged, foreign or of a later version, a save whose merge leaves the stock as stored needs no
// movement and is done all the same, under the same lock and merge; a save that changes the
// stock throws the LedgerError (the card is not written).
CardEditOutcome SaveEditWithMovements(const QString& programFolder, const CardEdit& edit);

// Reconciles movements left pending (a copy of the program killed while saving) and undoes a
// batch that died, when the ledger exists and can be written and no other copy is saving: the
// start-up never waits for another copy's import; any failure is left for the next use to report.
void SettlePendingMovements(const QString& programFolder) noexcept;

// The register's way of saving through the ledger (see CardSaver): refusals of the ledger and
// a stock that is not a whole number become CardSaveRefused with their message.
CardSaver LedgerCardSaver(const QString& programFolder);
