#pragma once
#include <QString>
#include <functional>

// Makes saves with movements take turns among the copies of the program that share a program
// folder: an exclusive lock on one byte of the archive file far beyond any card (cards are
// never locked by it), reached through a turnstile so that a copy saving again and again cannot
// keep another out. Held from before the card is read until its movements are confirmed, so a
// pending movement seen under the lock belongs to a copy that died. The system drops the locks
// of a process that ends, however it ends.
class LedgerLock
{
public:
    enum class Patience
    {
        Wait,
        DoNotWait
    };
    // Waits up to a few seconds for another copy (or, with DoNotWait, not at all); throws
    // LedgerError when it cannot be had, saying who holds it when an import does.
    explicit LedgerLock(const QString& programFolder, Patience patience = Patience::Wait);
    LedgerLock(const LedgerLock&) = delete;
    LedgerLock& operator=(const LedgerLock&) = delete;
    ~LedgerLock();

private:
    int m_fd = -1;
};

// Called once by a lock that is not had at once, as its wait begins, with what it waits for
// ("in attesa che l'importazione in corso termini…"): the command line says it on standard
// error. Set once at start-up; none by default.
void SetLedgerWaitNotice(std::function<void(const QString&)> notice);
