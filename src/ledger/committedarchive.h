#pragma once
#include "archive/archivio.h"
#include "ledger/sqlitedb.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct AppendMarker;

// The archive as last committed, for readers: read without waiting for an import that is writing
// it, and without any of that import. While a batch has not ended (it is writing, or it died and
// the next writer undoes it), its mark in the ledger gives the number of cards before it, and
// the ledger keeps the cards it overwrote as they were, stored before each is overwritten: they
// are read in their place. Otherwise the cards are read under the readers' shared lock. Never
// writes to the archive or the ledger. Throws ArchivioError.
class CommittedArchive
{
public:
    explicit CommittedArchive(const QString& programFolder);
    ~CommittedArchive();
    CommittedArchive(const CommittedArchive&) = delete;
    CommittedArchive& operator=(const CommittedArchive&) = delete;

    int count() const { return m_count; }
    // Card p (1 <= p <= count).
    TSchedaArticolo read(int p);
    // Calls visit(position, card) for the cards from first on, in order, until it returns false.
    void readFrom(int first, const std::function<bool(int, const TSchedaArticolo&)>& visit);

private:
    // The mark of a batch that has not ended; none when there is none or the ledger cannot tell.
    std::optional<AppendMarker> findMark();
    // Puts in cards (from position first on) the cards the batch overwrote, as they were; throws
    // when the batch ended meanwhile (what was read may be part before, part after it).
    void putBackReplaced(int first, std::vector<TSchedaArticolo>& cards);

    Archivio m_archive;
    std::optional<SqliteDb> m_ledger;
    std::unique_ptr<AppendMarker> m_mark;
    bool m_unlocked = false; // a batch writes the archive meanwhile
    int m_count = 0;
};

// Reads every card of the archive as last committed (see CommittedArchive).
void ReadCommittedCards(const QString& programFolder, const std::function<bool(int, const TSchedaArticolo&)>& visit);
