// SPDX-License-Identifier: MIT
#pragma once

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace mirale {

// Runs job(0) .. job(count - 1) on Qt's shared thread pool, started in index
// order, and hands their results out by index while later jobs still run.
//
// With a look-ahead, job i starts only once fewer than `lookAhead` results
// before it are still untaken, which bounds the memory the results hold.
// Once a job fails, the jobs after it that have not started are skipped,
// while those before it run to their end: the error passed on is always the
// first in index order. Destroying the object skips the jobs not started and
// waits for those running.
template<typename T>
class OrderedJobs
{
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
    // Called on the waiting thread every 50 ms while it waits.
    using Tick = std::function<void()>;

    OrderedJobs(std::size_t count, std::function<T(std::size_t)> job, std::size_t lookAhead = kNoLimit)
        : m_job(std::move(job)), m_slots(count), m_lookAhead(std::max<std::size_t>(lookAhead, 1))
    {
        const std::lock_guard lock(m_mutex);
        startWithinWindow();
    }

    ~OrderedJobs()
    {
        std::unique_lock lock(m_mutex);
        m_cancelled = true;
        m_changed.wait(lock, [&] { return m_ended == m_started; });
    }

    OrderedJobs(const OrderedJobs &) = delete;
    OrderedJobs &operator=(const OrderedJobs &) = delete;

    std::size_t size() const { return m_slots.size(); }

    // Blocks until job `i` has ended; true when it gave a result.
    bool wait(std::size_t i, const Tick &tick = {})
    {
        std::unique_lock lock(m_mutex);
        waitUntil(
            lock, [&] { return m_slots[i].state != State::Pending; }, tick);
        return m_slots[i].state == State::Done;
    }

    // Job i's result, once wait(i) said it is there. Only the caller touches it then.
    T &result(std::size_t i) { return *m_slots[i].value; }

    // Whether job i has given its result (never blocks).
    bool done(std::size_t i) const
    {
        const std::lock_guard lock(m_mutex);
        return m_slots[i].state == State::Done;
    }

    // Whether a job has failed so far (never blocks).
    bool failed() const
    {
        const std::lock_guard lock(m_mutex);
        return m_firstError != kNoLimit;
    }

    // Waits for job i and moves its result out, letting the next job of the
    // look-ahead start; rethrows the first error when job i gave no result.
    T take(std::size_t i, const Tick &tick = {})
    {
        std::unique_lock lock(m_mutex);
        waitUntil(
            lock, [&] { return m_slots[i].state != State::Pending; }, tick);
        if (m_slots[i].state != State::Done)
            std::rethrow_exception(m_slots[m_firstError].error);
        T out = std::move(*m_slots[i].value);
        m_slots[i].value.reset();
        m_taken = std::max(m_taken, i + 1);
        startWithinWindow();
        return out;
    }

    // Waits for every job to end (lifting the look-ahead) and rethrows the
    // first error in index order.
    void finish(const Tick &tick = {})
    {
        std::unique_lock lock(m_mutex);
        m_lookAhead = kNoLimit;
        startWithinWindow();
        waitUntil(
            lock, [&] { return m_ended == m_slots.size(); }, tick);
        if (m_firstError < m_slots.size())
            std::rethrow_exception(m_slots[m_firstError].error);
    }

private:
    enum class State { Pending, Done, Failed, Skipped };
    struct Slot
    {
        State state = State::Pending;
        std::optional<T> value;
        std::exception_ptr error;
    };

    template<typename Ready>
    void waitUntil(std::unique_lock<std::mutex> &lock, Ready ready, const Tick &tick)
    {
        if (!tick) {
            m_changed.wait(lock, ready);
            return;
        }
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(50), ready)) {
            lock.unlock();
            tick();
            lock.lock();
        }
    }

    // Under the lock.
    void startWithinWindow()
    {
        while (m_started < m_slots.size() && m_started - m_taken < m_lookAhead) {
            const std::size_t i = m_started++;
            QThreadPool::globalInstance()->start([this, i] { run(i); });
        }
    }

    void run(std::size_t i)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_cancelled || m_firstError < i) {
                m_slots[i].state = State::Skipped;
                ++m_ended;
                m_changed.notify_all();
                return;
            }
        }
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(m_job(i));
        } catch (...) {
            error = std::current_exception();
        }
        // Told under the lock: the waiter may destroy this object as soon as it is released.
        const std::lock_guard lock(m_mutex);
        Slot &slot = m_slots[i];
        if (value) {
            slot.value = std::move(value);
            slot.state = State::Done;
        } else {
            slot.error = error;
            slot.state = State::Failed;
            m_firstError = std::min(m_firstError, i);
        }
        ++m_ended;
        m_changed.notify_all();
    }

    const std::function<T(std::size_t)> m_job;
    std::vector<Slot> m_slots;
    std::size_t m_lookAhead;
    std::size_t m_started = 0;
    std::size_t m_ended = 0;
    std::size_t m_taken = 0;
    std::size_t m_firstError = kNoLimit;
    bool m_cancelled = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace mirale
