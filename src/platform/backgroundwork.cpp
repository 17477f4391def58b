/*
 * Turns the calling thread's event loop until a worker thread has finished. Progress counts reach
 * the window through atomics and the stop request travels back the same way, while an exception
 * waits in a local variable until the worker is joined.
 */
#include "platform/backgroundwork.h"

#include "platform/progresswindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

namespace {

// How often the window's thread looks at the work: well under the 100 ms a user notices.
constexpr int kTickMs = 30;

} // namespace

bool RunWithProgress(QWidget* parent, const QString& caption, const QString& text,
                     const std::function<void(const WorkProgress&)>& work, int delayMs)
{
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;

    ProgressWindow progress(parent, caption, text, delayMs);
    // Wakes the loop below even when nothing else happens.
    QTimer ticker;
    ticker.start(kTickMs);
    std::thread worker([&] {
        try {
            work([&](qint64 d, qint64 t) {
                done = d;
                total = t;
                return !stop.load();
            });
        } catch (...) {
            failure = std::current_exception();
        }
        // Set last, after a thrown exception has been stored, so the loop below ends on failure
        // too.
        finished = true;
    });
    while (!finished) {
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!progress.shown())
            flags |= QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(flags);
        if (!progress.step(done, total))
            stop = true;
    }
    // The worker uses this function's locals by reference, so it must have ended before failure is
    // read or the function returns.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    // True once a stop was asked for, even if the work reached its end anyway.
    return stop;
}
