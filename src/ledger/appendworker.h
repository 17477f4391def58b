#pragma once
#include "ledger/ledgerstate.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Stores the movements of a batch's new cards on a thread of its own while the batch goes on
// writing cards, inside one transaction that stays open until the batch ends: none of them is
// final before the cards are on the disk, and a kill leaves the batch's mark for the next copy.
// From construction to finish() (or destruction) the connection is the thread's alone.
class AppendWorker
{
public:
    // Begins the transaction, then the thread.
    AppendWorker(SqliteDb& db, const AppendMarker& marker);
    // Stops the thread and rolls back whatever the transaction holds.
    ~AppendWorker();
    AppendWorker(const AppendWorker&) = delete;
    AppendWorker& operator=(const AppendWorker&) = delete;

    // Hands over cards just appended, the first at position first, and gives back in cards an
    // empty buffer with room. Waits while a run is still waiting; throws the thread's error.
    void add(int first, std::vector<TSchedaArticolo>& cards);
    // Waits for the thread, stores the movements still waiting and deletes the batch's mark; the
    // transaction stays open for commit(). Returns the number of movements; throws the thread's error.
    std::size_t finish();
    void commit();

private:
    void run() noexcept;

    struct Run
    {
        int first = 0;
        std::vector<TSchedaArticolo> cards;
    };
    SqliteTransaction m_transaction;
    AppendedMovements m_rows;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Run> m_runs;                            // waiting for the thread
    std::vector<std::vector<TSchedaArticolo>> m_spare; // buffers done with, for the next runs
    bool m_closed = false;                             // no run will come
    bool m_stop = false;                               // stop at once
    std::exception_ptr m_error;
    std::thread m_thread;
};
