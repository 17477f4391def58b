#pragma once
#include "archive/schedaarticolo.h"
#include "ledger/ledger.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// The stocktake ("Inventario fisico"), kept in the movement ledger's database: a count at a
// moment covers cards (all, or those a filter picks; a card is in at most one open count), its
// counted figures are stored as they are entered, so that a closed window or a crash loses
// nothing and several workstations count at once, and closing it records one "Rettifica
// inventariale" per card whose count differs from its stock at that moment, dated then, all in
// one batch of the ledger: a kill at any moment leaves all of it or none. A closed count is
// read-only; what its record prints is stored with it.
//
//     Ledger ledger = Ledger::openForWriting(folder);
//     Stocktakes counts(ledger);
//     const int n = counts.create(when, description, filter).number;
//     counts.record(n, position, 12, false);
//     StocktakeReview review = counts.review(n, false);   // the differences
//     counts.close(n, false);

// Which cards a new count covers: those whose fields contain each text given (ASCII letters
// without case); all when every text is blank.
struct StocktakeFilter
{
    QString location; // Collocazione
    QString type;     // Tipologia
    QString brand;    // Marca
    QString supplier; // Fornitore

    bool all() const;
    bool matches(const TSchedaArticolo& card) const;
    // "Collocazione contiene "A1", Marca contiene "Inox"", or "tutte le schede".
    QString text() const;
};

// What entering a card already counted does: asked once per count.
enum class RepeatedCount
{
    Unasked = 0,
    Add = 1,
    Replace = 2
};

struct StocktakeHeader
{
    int number = 0;
    QDateTime when; // the moment the stock is counted at
    QString description;
    StocktakeFilter filter;
    RepeatedCount repeated = RepeatedCount::Unasked;
    std::int64_t revision = 0; // grows with every entry
    QDateTime created;
    QString createdBy;
    int cards = 0;
    int counted = 0;
    bool closed = false;
    QDateTime closedAt;
    QString closedBy;
    bool uncountedToZero = false; // as closed

    // "Inventario fisico del GG/MM/AAAA: <descrizione>", the adjustments' note.
    QString note() const;
};

// One card of a count, as its differences show it.
struct StocktakeLine
{
    int position = 0;
    QString code;
    QString description;
    QString unit;
    QString location;
    std::int64_t expected = 0; // the stock at the count's moment
    std::optional<std::int64_t> counted;
    double unitCost = 0;         // weighted average of the loads up to the moment, or the card's cost
    bool averaged = false;       // the cost comes from loads
    std::int64_t difference = 0; // what confirming records: counted - expected (0 for a card left as it is)
    double differenceValue = 0;  // at the unit cost, to the cent
    std::int64_t stock = 0;      // at the count's moment once confirmed
    double value = 0;
};

struct StocktakeReview
{
    StocktakeHeader header;
    bool uncountedToZero = false;
    std::vector<StocktakeLine> lines; // by Collocazione, then code, then position
    int differing = 0;                // lines with a difference
    int uncounted = 0;
    double positiveValue = 0; // the differences' value above zero
    double negativeValue = 0; // and below (a negative figure)
    double stockValue = 0;    // the inventory at the moment, once confirmed
};

// Works the differences, stock and values of every line and the totals out again from the
// lines' expected and counted figures (after a figure was entered, or the choice for the
// uncounted cards changed).
void SettleReview(StocktakeReview& review, bool uncountedToZero);

// A count that cannot be used for what was asked; message() is Italian, for the user.
class StocktakeError : public std::runtime_error
{
public:
    enum class Kind
    {
        Missing,     // no count of that number
        Closed,      // it is closed: read-only
        NotInCount,  // the card is not among the count's
        BadQuantity, // a figure below zero or too large
        NoCards,     // a new count would cover no card
        Changed,     // figures came in while it was being closed
    };
    StocktakeError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// The largest figure a count takes (twelve digits).
inline constexpr std::int64_t kMaxCountedQuantity = 999'999'999'999;

// A figure as typed: a whole number of up to twelve digits, with a sign when signed is allowed,
// blanks around it ignored; nothing for anything else ("3,5", "1e3", "").
std::optional<std::int64_t> ParseCountedQuantity(const QString& text, bool allowSign);

struct StocktakeEntry
{
    int position = 0;
    std::int64_t quantity = 0;
};

class Stocktakes
{
public:
    // Uses the ledger as opened: for reading, only what reads works (a ledger of a layout before
    // counts has none); for writing, everything.
    explicit Stocktakes(Ledger& ledger);

    struct Created
    {
        int number = 0;
        int cards = 0;
        int elsewhere = 0; // cards the filter picks that are in another open count, left out
    };
    // Throws StocktakeError (NoCards), LedgerError, ArchivioError.
    Created create(const QDateTime& when, const QString& description, const StocktakeFilter& filter);

    // Every count, the newest first.
    std::vector<StocktakeHeader> list() const;
    // Throws StocktakeError (Missing).
    StocktakeHeader header(int number) const;
    // The positions of the count's cards by code (trimmed, ASCII letters in upper case).
    QHash<QString, std::vector<int>> codes(int number) const;
    // The count's cards that hold the position, in order.
    std::vector<int> positions(int number) const;

    // Enters a figure: added to the card's count or in its place. Returns the card's count now.
    // Throws StocktakeError (Missing, Closed, NotInCount, BadQuantity) with nothing written.
    std::int64_t record(int number, int position, std::int64_t quantity, bool add);
    // Enters every figure in one commit, or none when one is refused.
    void recordAll(int number, const std::vector<StocktakeEntry>& entries, bool add);
    void setRepeated(int number, RepeatedCount repeated);
    // The card's count as stored now (another workstation may have entered it); none while it
    // is not counted.
    std::optional<std::int64_t> counted(int number, int position) const;

    // The differences as confirming would record them now (or as recorded, when closed).
    StocktakeReview review(int number, bool uncountedToZero) const;
    // Confirms the count: its adjustments and its closing in one batch of the ledger. Returns
    // the differences recorded. Throws StocktakeError, LedgerError, ArchivioError,
    // CardSaveRefused (a stock that does not fit its card) with nothing changed.
    StocktakeReview close(int number, bool uncountedToZero);

private:
    using CardReader = std::function<void(const std::function<bool(int, const TSchedaArticolo&)>& visit)>;
    StocktakeReview compute(const StocktakeHeader& header, bool uncountedToZero, int cardCount,
                            const CardReader& read) const;
    StocktakeReview stored(const StocktakeHeader& header) const;
    void requireWriter() const;
    Ledger& m_ledger;
};
