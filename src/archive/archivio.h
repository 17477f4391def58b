#pragma once
#include "archive/schedaarticolo.h"

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// A failure of any archive operation; the caller ends its action and shows its own message.
class ArchivioError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    ArchivioError(const std::string& what, int systemError) : std::runtime_error(what), m_systemError(systemError) {}

    // The system's error number of a failed file operation; 0 for the archive's own refusals.
    int systemError() const { return m_systemError; }

private:
    int m_systemError = 0;
};

// An archive opened for one user action. Closed by ChiudiArchivio or on destruction.
class Archivio
{
public:
    Archivio() = default;
    Archivio(Archivio&& other) noexcept;
    Archivio& operator=(Archivio&& other) noexcept;
    Archivio(const Archivio&) = delete;
    Archivio& operator=(const Archivio&) = delete;
    ~Archivio();

    bool aperto() const { return m_fd >= 0 || m_missing; }
    // 1-based position of the card read last; 0 before the first read.
    int posizione() const { return m_posizione; }
    const QString& percorso() const { return m_percorso; }

private:
    friend Archivio ApriArchivio(const QString&);
    friend Archivio OpenArchiveForReading(const QString&);
    friend bool HoldForReading(Archivio&, bool);
    friend void ReadWithoutLocks(Archivio&);
    friend int NumeroSchede(Archivio&);
    friend TSchedaArticolo LeggiScheda(Archivio&, int);
    friend void ScriviScheda(Archivio&, int, const TSchedaArticolo&);
    friend int AccodaScheda(Archivio&, const TSchedaArticolo&);
    friend void ChiudiArchivio(Archivio&);
    friend class ArchiveBatch;
    friend void ReadCards(Archivio&, const std::function<bool(int, const TSchedaArticolo&)>&);
    friend void ReadCardsFrom(Archivio&, int, const std::function<bool(int, const TSchedaArticolo&)>&);

    int m_fd = -1;
    // Opened for reading where there is no archive yet: it holds no card.
    bool m_missing = false;
    int m_posizione = 0;
    // This open archive holds the lock (a batch is writing through it).
    bool m_locked = false;
    QString m_percorso;
};

// What a window tells the user when an action fails on the archive.
QString ArchiveUnreachableText();
// The same for a known failure: a full disk has its own sentence, every other failure the text
// above; the failure itself, with its system error number, goes to the problem log.
QString ArchiveErrorMessage(const ArchivioError& error);

// Program folder + "Schedario_Articoli.edb".
QString PercorsoArchivio(const QString& programFolder);

// Opens the archive for reading and writing, creating it empty when it does not exist.
Archivio ApriArchivio(const QString& programFolder);

// Opens the archive only to read it: never creates or changes it, so a folder or a copy the
// program may only read is read all the same. A missing archive reads as one without cards.
Archivio OpenArchiveForReading(const QString& programFolder);

// Takes the shared lock of readers for as long as the archive stays open, so that the reads that
// follow see the cards as no write is changing them. Without wait, false when a write holds the
// archive now. Throws ArchivioError.
bool HoldForReading(Archivio& archivio, bool wait);
// The reads that follow take no lock: for a reader that knows which cards a write in progress
// may change, and does not read those from the archive.
void ReadWithoutLocks(Archivio& archivio);

// Whole cards in the file; a partial record at the end is not counted.
int NumeroSchede(Archivio& archivio);

// Reads card p (1 <= p <= count); afterwards the current position is p.
TSchedaArticolo LeggiScheda(Archivio& archivio, int p);
// Reads the card after the current position.
inline TSchedaArticolo LeggiSchedaSeguente(Archivio& archivio)
{
    return LeggiScheda(archivio, archivio.posizione() + 1);
}

// Overwrites card p (1 <= p <= count).
void ScriviScheda(Archivio& archivio, int p, const TSchedaArticolo& scheda);

// Appends the card after the last whole card (over a partial tail) and returns its position.
// Two copies of the program sharing the folder never write over each other's new cards.
int AccodaScheda(Archivio& archivio, const TSchedaArticolo& scheda);

void ChiudiArchivio(Archivio& archivio);

// Opens the archive, reads card p (1 <= p <= count) and closes it again: for an action that
// needs one card only.
TSchedaArticolo ReadOneCard(const QString& programFolder, int p);

// Reads every card in order from the current position with one buffered sequential read,
// calling visit(position, card) for each; visit returns false to stop early.
void ReadCards(Archivio& archivio, const std::function<bool(int, const TSchedaArticolo&)>& visit);
// The same from card first (1-based) on, wherever the last read was.
void ReadCardsFrom(Archivio& archivio, int first, const std::function<bool(int, const TSchedaArticolo&)>& visit);

// Many writes under one hold of the archive's write lock, synced once at the end: an import
// appends and updates its cards in one pass. Until commit() the batch can be undone:
// rollback(), or the destructor, puts back the cards it overwrote and cuts the file to its
// length before the batch, so a failure part-way leaves the archive as it was.
class ArchiveBatch
{
public:
    // Takes the write lock; throws ArchivioError.
    explicit ArchiveBatch(Archivio& archivio);
    ~ArchiveBatch();
    ArchiveBatch(const ArchiveBatch&) = delete;
    ArchiveBatch& operator=(const ArchiveBatch&) = delete;

    // Whole cards before the batch, and now.
    int countBefore() const { return m_countBefore; }
    int count() const { return m_count; }

    TSchedaArticolo read(int p);
    // Reads the cards from first on (see ReadCardsFrom).
    void readFrom(int first, const std::function<bool(int, const TSchedaArticolo&)>& visit);
    // Appends n cards after the last one; returns the position of the first.
    int append(const TSchedaArticolo* cards, int n);
    // Overwrites card p, keeping its old bytes for rollback().
    void overwrite(int p, const TSchedaArticolo& card);

    // Waits for the disk and keeps the lock: what is written so far survives a crash, and the
    // batch can still be rolled back. Throws ArchivioError.
    void sync();
    // Waits for the disk (unless sync() already did) and releases the lock; throws ArchivioError
    // (the batch can then still be rolled back).
    void commit();
    // Puts the archive back as it was before the batch. False, with the reason in *error,
    // when that fails too.
    bool rollback(QString* error);

    // The bytes of a partial card at the end of the file when the batch began (the first
    // append writes over them).
    const std::vector<unsigned char>& tail() const { return m_tail; }
    // Puts back what another batch that died had changed: writes each card's bytes at its
    // position, cuts the file to count whole cards and writes there the bytes of a partial
    // card given at position count + 1, then waits for the disk. Cannot be rolled back; doing
    // it again gives the same archive. Throws ArchivioError.
    void putBack(int count, const std::vector<std::pair<int, QByteArray>>& cards);

private:
    struct Lock;
    Archivio& m_archivio;
    std::unique_ptr<Lock> m_lock;
    long long m_sizeBefore = 0;
    int m_countBefore = 0;
    int m_count = 0;
    std::vector<unsigned char> m_tail;
    // The cards overwritten, as they were: a deque, so that many thousands are kept without being
    // copied again as it grows.
    std::deque<std::pair<int, TSchedaArticolo>> m_undo;
    bool m_dirty = false;
    bool m_synced = false; // nothing written since the last sync()
    bool m_committed = false;
};
