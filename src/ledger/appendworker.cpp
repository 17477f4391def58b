/*
 * Passes runs of cards from the batch's thread to a worker that stores their movements. One mutex
 * guards the queue, the spare buffers, the flags and the error, and one condition variable wakes
 * either side. The owner calls add() as often as needed, then finish(), then commit().
 */
#include "ledger/appendworker.h"

namespace {

// Runs handed over and not yet begun: one keeps the thread busy while the batch reads the next
// (a run is a chunk of the import), with no more than three runs' cards in memory.
constexpr std::size_t kRunsAhead = 1;

} // namespace

// The thread is declared last in the class, so it starts after everything run() uses exists.
AppendWorker::AppendWorker(SqliteDb& db, const AppendMarker& marker)
    : m_transaction(db), m_rows(db, marker), m_thread([this] { run(); })
{}

AppendWorker::~AppendWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // After finish() the thread is already joined, and joining again would throw.
    if (m_thread.joinable())
        m_thread.join();
}

void AppendWorker::add(int first, std::vector<TSchedaArticolo>& cards)
{
    std::unique_lock lock(m_mutex);
    // An error must end the wait too: a thread that failed takes no more runs, so the queue would
    // stay full.
    m_changed.wait(lock, [&] { return m_runs.size() < kRunsAhead || m_error; });
    if (m_error)
        std::rethrow_exception(m_error);
    m_runs.push_back({first, std::move(cards)});
    cards = std::vector<TSchedaArticolo>();
    if (!m_spare.empty()) {
        cards = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    m_changed.notify_all();
}

std::size_t AppendWorker::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
    m_thread.join();
    if (m_error)
        std::rethrow_exception(m_error);
    return m_rows.finish();
}

void AppendWorker::commit()
{
    m_transaction.commit();
}

void AppendWorker::run() noexcept
{
    for (;;) {
        Run next;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_runs.empty() || m_closed || m_stop; });
            // A closed queue is still emptied first; m_stop leaves without storing what waits.
            if (m_stop || m_runs.empty())
                return;
            next = std::move(m_runs.front());
            m_runs.pop_front();
        }
        try {
            for (std::size_t k = 0; k < next.cards.size(); ++k)
                m_rows.add(next.first + static_cast<int>(k), next.cards[k]);
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
            m_changed.notify_all();
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            // Clearing keeps the capacity, which is what makes the buffer worth handing back.
            next.cards.clear();
            m_spare.push_back(std::move(next.cards));
        }
        m_changed.notify_all();
    }
}
