#pragma once
// The inside of a Ledger, shared by the files that implement it.
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

class Archivio;

// A batch appending new cards: stored before the first of them is written, deleted in the commit
// that stores their movements.
struct AppendMarker
{
    std::int64_t id = 0;
    int after = 0; // the cards in the archive before the batch
    // The first movement id the batch may use; none for a mark of an earlier version, whose
    // batch is settled from the cards it wrote rather than undone.
    std::optional<std::int64_t> firstMovement;
    std::int64_t seconds = 0; // when, as the movements' data
    QString user;
    QString computer;
    QString reason;
    QString note;
};

struct Ledger::State
{
    QString folder;
    std::optional<SqliteDb> db; // none: no ledger file yet (opened for reading)
    std::function<QDateTime()> now;
    QString user;
    QString computer;

    // Opened by openForReading: never writes; pending movements are settled in `settled`.
    bool reader = false;
    SettledPending settled;
    // Whether the rows still pending are read (a reader's, with settled telling their fate).
    int visiblePending() const { return reader && !settled.empty() ? 1 : 0; }
    // For a reader: decides the pending movements against the archive as it stands, in memory.
    void settleForReading();

    bool hasLayout();
    // Movements left pending, or new cards of a batch still without theirs.
    bool hasPending();
    void reconcileIfPending(LedgerLock::Patience patience = LedgerLock::Patience::Wait);
    // A pending movement kept at a card's position, or dropped (position 0).
    struct Decision
    {
        std::int64_t id;
        int position;
    };
    std::vector<Decision> decidePending(Archivio& archive);
    void applyDecisions(const std::vector<Decision>& decisions);
    // Under the lock: settles pending movements and gives the new cards of a batch that died
    // their movements, in one commit.
    void reconcile();
    SavedCard saveLocked(const CardSave& save);
    // Under the lock: the one way a writer's change of a card is stored (see Ledger::saveEdit);
    // the movements recorded go to *saved when it is given.
    CardEditOutcome editLocked(const CardEdit& edit, SavedCard* saved = nullptr);
    // Who recorded the card's last stock change, and when, for a conflict on the stock.
    void lastStockChange(int position, FieldConflict& conflict);
    // Under the lock: the stock the recorded movements of the card at position lead to, with
    // the pending ones as decided; none when it has no movement.
    std::optional<std::int64_t> recordedStock(int position, const std::vector<Decision>& decisions);
    // Throws the disagreement when the stored stock is not the one the movements lead to.
    void checkAgreement(int position, std::int64_t stored, const std::vector<Decision>& decisions);
    // Before cards are appended after the first `count`: throws the disagreement when the ledger
    // holds movements of cards past them (an archive cut back, an older copy put in its place),
    // which the new cards would otherwise inherit.
    void checkCardCount(int count);
    // Throws StockStepRefused for a reason that contradicts its quantity or a second initial stock.
    std::vector<Movement> planMovements(const CardSave& save, std::int64_t before, const QDateTime& when);
    bool hasInitialStock(int position);
    void storePending(const std::vector<Decision>& decisions, const CardSave& save, std::vector<Movement>& movements,
                      int cardCount);
};

// Stores movements pending, inside the caller's transaction. The movements of one card in one
// save share its fingerprint; those of one card saved several times in a batch also share
// the card's key (the place of its first save), so that after a crash the versions the
// archive holds can be told apart.
class PendingRows
{
public:
    explicit PendingRows(SqliteDb& db);
    // One save's movements and what their rows keep of its card; position 0 for a card that is new.
    struct Save
    {
        std::vector<Movement>* movements;
        int position;
        std::int64_t key;
        int cardsBefore;
        const TSchedaArticolo* card;
    };
    // Inserts the movements of the saves, in order, setting their ids.
    void add(const std::vector<Save>& saves);
    void add(std::vector<Movement>& movements, int position, std::int64_t key, int cardsBefore,
             const TSchedaArticolo& card)
    {
        add({{&movements, position, key, cardsBefore, &card}});
    }

private:
    // A text every movement of a save or a batch shares (user, computer, reason, note), turned
    // into UTF-8 once.
    struct Shared
    {
        std::optional<QString> text;
        QByteArray utf8;
        const QByteArray& of(const QString& value);
    };
    void bindRow(SqliteStatement& insert, int row, const Movement& m, const Save& save, std::int64_t print);

    SqliteDb& m_db;
    std::optional<SqliteStatement> m_insert; // kRowsPerInsert rows at once
    std::optional<std::int64_t> m_lastId;    // the largest id stored, once read
    std::optional<QDateTime> m_when;
    std::int64_t m_seconds = 0;
    Shared m_user, m_computer, m_reason, m_note;
};

// Under the caller's transaction: marks that a batch writes cards (its new ones after the first
// `after` cards), with the time, author and note their movements will carry.
AppendMarker StoreAppendMarker(SqliteDb& db, int after, const QDateTime& when, const QString& user,
                               const QString& computer, const QString& note);
// Under the caller's transaction: keeps the bytes a batch is about to overwrite at position
// (the first time only), to put them back should the batch die.
void StoreReplacedCard(SqliteDb& db, const AppendMarker& marker, int position, std::span<const unsigned char> bytes);
// The same for many cards, through one prepared statement.
void StoreReplacedCards(SqliteDb& db, const AppendMarker& marker,
                        std::span<const std::pair<int, TSchedaArticolo>> cards);
// The cards the batch of marker overwrote, as they were, by position (a partial card at the
// archive's end included, at the position after the last whole card).
std::vector<std::pair<int, QByteArray>> ReplacedCards(SqliteDb& db, const AppendMarker& marker);
// Under the ledger's lock: puts the archive back as it was before the batch of marker (its
// overwritten cards, its length) and drops its movements, in one commit made once the archive
// is on the disk. Done again from the start when interrupted.
void UndoBatch(SqliteDb& db, const AppendMarker& marker, Archivio& archive);
// The mark of a batch whose new cards have no movements yet (the earliest, should there be more).
std::optional<AppendMarker> FindAppendMarker(SqliteDb& db);
// Under the caller's transaction: the "Giacenza iniziale" movements of a batch's new cards,
// derived from each card as written (its stock, when not 0, as a save of a new card records it),
// stored 32 a statement. Used by one thread at a time.
class AppendedMovements
{
public:
    static constexpr int kRowsPerInsert = 32;

    AppendedMovements(SqliteDb& db, const AppendMarker& marker);
    ~AppendedMovements();
    AppendedMovements(const AppendedMovements&) = delete;
    AppendedMovements& operator=(const AppendedMovements&) = delete;

    // The new card at position, as written.
    void add(int position, const TSchedaArticolo& card);
    // Stores the movements still waiting and deletes every mark; returns the number of movements.
    std::size_t finish();

private:
    struct Row
    {
        int position = 0;
        std::string code;
        std::string description;
        std::int64_t stock = 0;
        std::optional<double> cost;
    };
    void insert(SqliteStatement& statement);

    SqliteDb& m_db;
    AppendMarker m_marker;
    QByteArray m_user, m_computer, m_reason, m_note;
    std::int64_t m_room = 0; // ids left above the largest
    std::array<Row, kRowsPerInsert> m_rows;
    int m_waiting = 0;
    std::size_t m_count = 0;
    std::optional<SqliteStatement> m_full; // prepared once there are rows enough
    QByteArray m_converted;
};

// The movements of every card after marker.after that cards holds, read from the archive, then
// every mark deleted (see AppendedMovements): the end of a batch and the settling of one that died.
std::size_t StoreAppendedMovements(SqliteDb& db, const AppendMarker& marker, ArchiveBatch& cards);

// The field's text without the blanks around it, as UTF-8: what a movement stores of a card's
// code and description, TrimBlanks(card.text(field)).toUtf8(), without the trip through a
// QString where the bytes are well-formed already (else through converted).
std::string_view TrimmedUtf8(const TSchedaArticolo& card, Campo field, QByteArray& converted);

// A hash of the card's bytes as they will be stored, to recognise it in the archive after a crash.
std::int64_t CardFingerprint(const TSchedaArticolo& card);

// The card at position for a change of it, read under the lock: none for a new card (position 0).
// Throws ArchivioError for a position past the archive's end.
std::optional<TSchedaArticolo> ReadCardForEdit(const QString& folder, int position);

// The card's stock as WholeStock reads its text: none when it is not a whole number.
std::optional<std::int64_t> CardStock(const TSchedaArticolo& card);
// The stock of a stored card; a stock that does not read as a whole number counts as 0.
std::int64_t StoredStock(const TSchedaArticolo& card);
