// SPDX-License-Identifier: MIT
#pragma once

#include <QFuture>
#include <QUnhandledException>

#include <atomic>
#include <cstddef>
#include <exception>

namespace mirale {

// Work off the calling thread runs through QtConcurrent on Qt's shared
// thread pool (QtConcurrent::run, mapped), and is waited for through its
// QFuture: never by polling. Waiting for a job that has not started yet runs
// it on the waiting thread (Qt takes it back from the pool), so a job that
// waits for others never waits for a thread. These helpers give back what a
// job threw as it was thrown: QtConcurrent wraps what is no QException in a
// QUnhandledException.

// The result of `future`, moved out (the future is then done with); what
// the job threw is thrown again.
template<typename T>
T takeResult(QFuture<T> &future)
{
    try {
        return future.takeResult();
    } catch (const QUnhandledException &wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

// Stops the jobs of `futures` that have not started and waits for those
// running, whatever they throw: for a scope that ends early, while the jobs
// still use what it holds. Futures whose result was taken are done with.
template<typename Futures>
void cancelAndWait(Futures &futures) noexcept
{
    for (auto &future : futures)
        if (future.isValid())
            future.cancel();
    for (auto &future : futures) {
        try {
            if (future.isValid())
                future.waitForFinished();
        } catch (...) {
            // Its failure no longer matters: the scope is ending for another.
        }
    }
}

// Lowers `lowest` to `value` when that is lower: the first failing job in
// order, among jobs that fail on several threads at once.
inline void keepLowest(std::atomic<std::size_t> &lowest, std::size_t value) noexcept
{
    std::size_t now = lowest.load();
    while (value < now && !lowest.compare_exchange_weak(now, value)) {
        // `now` holds the value another thread stored meanwhile.
    }
}

} // namespace mirale
