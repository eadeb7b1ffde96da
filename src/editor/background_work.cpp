// SPDX-License-Identifier: MIT
#include "editor/background_work.h"

#include "editor/prompts.h"

#include <QTimer>

namespace mirale {

BackgroundWork::BackgroundWork(Prompts &prompts, QObject *parent) : QObject(parent), m_prompts(prompts) { }

BackgroundWork::~BackgroundWork()
{
    // The watchers go with this object, before their end is heard: no
    // `then` runs, and nothing the work made is applied.
    m_future.cancel();
    m_future.waitForFinished();
    m_report.reset();
}

void BackgroundWork::stop()
{
    if (m_stop)
        *m_stop = true;
    m_future.cancel();
}

std::shared_ptr<std::atomic<bool>> BackgroundWork::open(const WorkBox &box)
{
    m_running = true;
    m_future = QFuture<void>();
    m_stop = std::make_shared<std::atomic<bool>>(false);
    // Busy before the box: whatever happens while it comes up (a close) finds the work under way.
    if (!m_busy) {
        m_busy = true;
        Q_EMIT busyChanged(true);
    }
    m_report = m_prompts.progress(box.label, box.stoppable ? std::function<void()>([this] { stop(); }) : nullptr);
    if (!box.measured)
        m_report->update(-1);
    return m_stop;
}

void BackgroundWork::watch(const QFuture<void> &future, QFutureWatcher<void> *watcher, bool measured)
{
    m_future = future;
    if (*m_stop)
        m_future.cancel();
    if (measured)
        connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this](int value) {
            if (m_report)
                m_report->update(double(value) / kProgressSteps);
        });
    watcher->setFuture(future);
}

void BackgroundWork::end(const std::function<void()> &then)
{
    m_report.reset();
    m_running = false;
    then();
    if (m_running || !m_busy)
        return;
    m_busy = false;
    Q_EMIT busyChanged(false);
    // Later, from the event loop: the watcher that told the end is done with it.
    for (std::function<void()> &next : std::exchange(m_whenIdle, {}))
        QTimer::singleShot(0, this, std::move(next));
}

void BackgroundWork::whenIdle(const std::function<void()> &next)
{
    if (m_busy)
        m_whenIdle.push_back(next);
    else
        next();
}

} // namespace mirale
