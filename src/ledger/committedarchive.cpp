/*
 * Gives readers a view of the archive in which an unfinished batch does not show. The constructor
 * settles the terms once: whether the lock is held, which mark applies and how many cards count.
 * Both ways of reading then fetch cards from the archive and pass them through putBackReplaced()
 * before the caller sees them.
 */
#include "ledger/committedarchive.h"

#include "ledger/ledger.h"
#include "ledger/ledgerschema.h"
#include "ledger/ledgerstate.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

// Bounds both the cards held in memory and the range of positions each ledger query covers.
constexpr int kChunk = 512;

// A read of the ledger whose statements see one state of it; never writes.
class ReadTransaction
{
public:
    // A plain BEGIN is deferred in SQLite: the state seen is fixed by the first SELECT, and later
    // statements in the transaction see the same one.
    explicit ReadTransaction(SqliteDb& db) : m_db(db) { m_db.exec("BEGIN"); }
    // Ending a read cannot lose anything: its failure is of no matter.
    ~ReadTransaction() { sqlite3_exec(m_db.handle(), "COMMIT", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    SqliteDb& m_db;
};

} // namespace

CommittedArchive::CommittedArchive(const QString& programFolder) : m_archive(OpenArchiveForReading(programFolder))
{
    try {
        m_ledger = SqliteDb::open(Ledger::path(programFolder), SqliteDb::Mode::ReadOnly);
    } catch (const LedgerError&) {
        // A ledger that cannot be read has no batch to tell of: the archive is read as it is.
    }
    // Tried without waiting, because behind a long import the mark makes waiting unnecessary.
    const bool held = HoldForReading(m_archive, false);
    std::optional<AppendMarker> mark = findMark();
    if (!held && !mark) {
        // A single save, or an import before its first cards: not long.
        HoldForReading(m_archive, true);
        // The first answer may be out of date after the wait, so the ledger is asked again.
        mark = findMark();
    } else if (!held) {
        // Without the lock the batch can end between two reads, so putBackReplaced() must check
        // its mark each time.
        m_unlocked = true;
        ReadWithoutLocks(m_archive);
    }
    m_count = NumeroSchede(m_archive);
    if (mark) {
        // With 1000 cards before the batch and 1200 in the file now, the count is 1000 and the new
        // cards stay out of reach.
        m_count = std::min(m_count, mark->after);
        m_mark = std::make_unique<AppendMarker>(std::move(*mark));
    }
}

CommittedArchive::~CommittedArchive() = default;

std::optional<AppendMarker> CommittedArchive::findMark()
{
    if (!m_ledger)
        return std::nullopt;
    try {
        if (LedgerVersion(*m_ledger) < LedgerSchemaVersion)
            return std::nullopt; // marks of earlier versions are settled, not undone
        std::optional<AppendMarker> mark = FindAppendMarker(*m_ledger);
        if (mark && mark->firstMovement)
            return mark;
    } catch (const LedgerError&) {
    }
    return std::nullopt;
}

void CommittedArchive::putBackReplaced(int first, std::vector<TSchedaArticolo>& cards)
{
    if (!m_mark)
        return;
    // The cards must have been read from the archive before this point. A copy is stored before
    // its card is overwritten, so an overwritten card already read has its copy in the ledger by
    // now; the other order could miss one.
    ReadTransaction read(*m_ledger);
    SqliteStatement replaced(*m_ledger, "SELECT posizione, scheda FROM schede_sostituite "
                                        "WHERE accodamento = ?1 AND posizione BETWEEN ?2 AND ?3");
    // Both ends are included: 512 cards from position 513 cover 513 to 1024.
    replaced.bind(1, m_mark->id).bind(2, first).bind(3, first + static_cast<int>(cards.size()) - 1);
    while (replaced.step()) {
        const QByteArray bytes = replaced.blob(1);
        if (bytes.size() == TSchedaArticolo::Size)
            std::memcpy(cards[static_cast<std::size_t>(replaced.integer(0) - first)].data().data(), bytes.constData(),
                        static_cast<std::size_t>(bytes.size()));
    }
    if (!m_unlocked)
        return;
    // Asked in the same transaction as the copies, so a mark still there shows that they belonged
    // to an unfinished batch.
    SqliteStatement mark(*m_ledger, "SELECT 1 FROM accodamenti WHERE id = ?1");
    mark.bind(1, m_mark->id);
    if (!mark.step())
        throw ArchivioError("l'archivio è stato cambiato durante la lettura: ripetere l'operazione");
}

TSchedaArticolo CommittedArchive::read(int p)
{
    if (p < 1 || p > m_count)
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(p));
    // A vector of one lets a single card go through the same replacement as a chunk.
    std::vector<TSchedaArticolo> card{LeggiScheda(m_archive, p)};
    putBackReplaced(p, card);
    return card.front();
}

void CommittedArchive::readFrom(int first, const std::function<bool(int, const TSchedaArticolo&)>& visit)
{
    std::vector<TSchedaArticolo> cards;
    cards.reserve(kChunk);
    for (int from = std::max(first, 1); from <= m_count; from += kChunk) {
        const int to = std::min(m_count, from + kChunk - 1);
        cards.clear();
        ReadCardsFrom(m_archive, from, [&](int position, const TSchedaArticolo& card) {
            cards.push_back(card);
            return position < to;
        });
        // Runs before any card of the chunk is visited. If it throws, earlier chunks have already
        // reached the visitor, which must be ready to discard them.
        putBackReplaced(from, cards);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (!visit(from + static_cast<int>(i), cards[i]))
                return;
        }
    }
}

void ReadCommittedCards(const QString& programFolder, const std::function<bool(int, const TSchedaArticolo&)>& visit)
{
    CommittedArchive(programFolder).readFrom(1, visit);
}
