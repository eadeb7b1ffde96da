// SPDX-License-Identifier: MIT
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mirale {

class Prompts;
class ProgressReport;

namespace commands {
// How a command whose work runs in the background tells its outcome, once
// over: what it used to return.
using Then = std::function<void(bool)>;
inline void tell(const Then &then, bool outcome)
{
    if (then)
        then(outcome);
}
} // namespace commands

// What a piece of work sees of its progress box.
class WorkProgress
{
public:
    // `done`: the share of the work done, 0 to 1.
    virtual void report(double done) = 0;
    // Whether the user asked to stop ("Annuler", or the editor closing).
    virtual bool stopAsked() const = 0;

protected:
    ~WorkProgress() = default;
};

// How a piece of work ended: its result, or why it failed; neither when it
// never ran. `stopAsked` says whether the user (or the editor closing) asked
// it to stop meanwhile: work that changes the model is then not applied,
// work that writes a file says what it did.
template<typename T>
struct Finished
{
    std::optional<T> result;
    std::exception_ptr failure;
    bool stopAsked = false;
    // Applied only when it ran to its end and nobody asked to stop it.
    bool complete() const { return result.has_value() && !stopAsked; }
};

// The progress box of a piece of work: its label, whether it has "Annuler",
// and whether the work tells how far it is (otherwise a busy bar).
struct WorkBox
{
    QString label;
    bool stoppable = false;
    bool measured = false;
};

// The editor's long work, one piece at a time, off the window's thread: run
// on Qt's global thread pool (QtConcurrent::run, a QPromise for progress and
// stop), its end brought back to this object's thread by a QFutureWatcher.
// The work gets copies, never the model: what it makes is applied by `then`,
// here, once it ended. A progress box shows meanwhile (Prompts::progress),
// driven by the watcher; it is gone before `then` runs, so that its messages
// come after it.
//
// Busy from the start of a piece of work until its `then` returned; a `then`
// may start the next piece (the command goes on), and the editor stays busy.
class BackgroundWork : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundWork(Prompts &prompts, QObject *parent = nullptr);
    // Stops the work under way and waits for it to end; its `then` never runs.
    ~BackgroundWork() override;

    bool isBusy() const { return m_busy; }

    // Runs `work` on a worker behind the box `box`, then `then` here with how it ended.
    template<typename T>
    void run(const WorkBox &box, std::function<T(WorkProgress &)> work, std::function<void(Finished<T>)> then);

    // Asks the work under way to stop: it ends early where it can, and its
    // `then` hears that it was asked.
    void stop();
    // Runs `next` once no work runs (at once when none does), after the
    // command under way ended (a close asked meanwhile).
    void whenIdle(const std::function<void()> &next);

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    static constexpr int kProgressSteps = 1000;
    class PromiseProgress;

    // The box comes first, so that a stop asked at once is seen by the work
    // from its start; returns the flag the work watches.
    std::shared_ptr<std::atomic<bool>> open(const WorkBox &box);
    void watch(const QFuture<void> &future, QFutureWatcher<void> *watcher, bool measured);
    // The box goes, then `then` runs; the editor stays busy if it started more.
    void end(const std::function<void()> &then);

    Prompts &m_prompts;
    QFuture<void> m_future;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::unique_ptr<ProgressReport> m_report;
    std::vector<std::function<void()>> m_whenIdle;
    bool m_running = false;
    bool m_busy = false;
};

class BackgroundWork::PromiseProgress final : public WorkProgress
{
public:
    PromiseProgress(QPromise<void> &promise, const std::atomic<bool> &stop) : m_promise(promise), m_stop(stop)
    {
        m_promise.setProgressRange(0, kProgressSteps);
    }
    void report(double done) override { m_promise.setProgressValue(int(std::clamp(done, 0.0, 1.0) * kProgressSteps)); }
    bool stopAsked() const override { return m_stop || m_promise.isCanceled(); }

private:
    QPromise<void> &m_promise;
    const std::atomic<bool> &m_stop;
};

template<typename T>
void BackgroundWork::run(const WorkBox &box, std::function<T(WorkProgress &)> work,
                         std::function<void(Finished<T>)> then)
{
    Q_ASSERT_X(!m_running, "BackgroundWork::run", "one piece of work at a time");
    const std::shared_ptr<std::atomic<bool>> stop = open(box);
    // Written by the worker, read here once it ended.
    const auto out = std::make_shared<Finished<T>>();
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, stop, out, then = std::move(then)] {
        watcher->deleteLater();
        out->stopAsked = *stop;
        end([&then, &out] { then(std::move(*out)); });
    });
    watch(QtConcurrent::run([work = std::move(work), stop, out](QPromise<void> &promise) {
              // Some work waits on jobs of its own in the same pool (the
              // packages'): its thread is lent back meanwhile, so that they
              // run even on a pool of one thread.
              QThreadPool::globalInstance()->releaseThread();
              PromiseProgress progress(promise, *stop);
              try {
                  out->result = work(progress);
              } catch (...) {
                  out->failure = std::current_exception();
              }
              QThreadPool::globalInstance()->reserveThread();
          }),
          watcher, box.measured);
}

} // namespace mirale
