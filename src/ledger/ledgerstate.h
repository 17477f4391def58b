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
    SavedCard saveLocked(const CardSave& save);
    std::vector<Movement> planMovements(const CardSave& save, std::int64_t before, const QDateTime& when) const;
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
    // Inserts the movements (setting their ids); position 0 for a card that is new.
    void add(std::vector<Movement>& movements, int position, std::int64_t key, int cardsBefore,
             const TSchedaArticolo& card);

private:
    void bindShared(int index, const QString& text, std::optional<QString>& bound);

    SqliteDb& m_db;
    SqliteStatement m_insert;
    // What the statement holds from the row before: the time, and the texts all the movements
    // of a save or a batch share (user, computer, reason, note), bound once.
    std::optional<QDateTime> m_when;
    std::optional<QString> m_user, m_computer, m_reason, m_note;
};

// A hash of the card's bytes as they will be stored, to recognise it in the archive after a crash.
std::int64_t CardFingerprint(const TSchedaArticolo& card);

// The stock of a stored card; a stock that does not read as a whole number counts as 0.
std::int64_t StoredStock(const TSchedaArticolo& card);
