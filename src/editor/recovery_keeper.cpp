// SPDX-License-Identifier: MIT
#include "editor/recovery_keeper.h"

#include "io/project_file.h"
#include "io/recovery.h"

#include <QFutureWatcher>
#include <QUndoStack>
#include <QtConcurrent>

namespace mirale {

int recoveryIntervalMs()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("MIRALE_RECOVERY_SECONDS", &ok);
    return ok && seconds >= 1 && seconds <= 3600 ? seconds * 1000 : 30000;
}

RecoveryKeeper::RecoveryKeeper(QUndoStack &history, std::function<Snapshot()> snapshot, QObject *parent)
    : QObject(parent), m_history(history), m_snapshot(std::move(snapshot))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(recoveryIntervalMs());
    connect(&m_timer, &QTimer::timeout, this, &RecoveryKeeper::writeCopy);
    m_afterGesture.setSingleShot(true);
    m_afterGesture.setInterval(500);
    connect(&m_afterGesture, &QTimer::timeout, this, &RecoveryKeeper::writeCopy);
    connect(&m_history, &QUndoStack::indexChanged, this, &RecoveryKeeper::changed);
    connect(&m_history, &QUndoStack::cleanChanged, this, &RecoveryKeeper::cleanChanged);
}

RecoveryKeeper::~RecoveryKeeper()
{
    if (m_stop)
        *m_stop = true;
    m_writing.waitForFinished();
}

RecoverySlot *RecoveryKeeper::slot()
{
    if (!m_slotTried) {
        m_slotTried = true;
        try {
            m_slot = std::make_unique<RecoverySlot>(recoveryFolder());
        } catch (...) {
            // Without a data folder the work goes on, without copies.
        }
    }
    return m_slot.get();
}

QString RecoveryKeeper::copyPath() { return slot() ? m_slot->path() : QString(); }

bool RecoveryKeeper::adopt(const QString &leftCopy)
{
    if (!slot() || !m_slot->adopt(leftCopy))
        return false;
    discardRecoveryCopy(leftCopy); // the gone editor's lock file
    return true;
}

void RecoveryKeeper::changed()
{
    if (m_history.isClean())
        return;
    if (m_writing.isRunning())
        m_changedWhileWriting = true;
    else if (!m_timer.isActive() && !m_afterGesture.isActive())
        m_timer.start();
}

void RecoveryKeeper::cleanChanged(bool clean)
{
    if (!clean)
        return;
    m_timer.stop();
    m_afterGesture.stop();
    m_changedWhileWriting = false;
    if (m_writing.isRunning()) {
        *m_stop = true; // its end removes what it wrote
        return;
    }
    if (m_slot)
        m_slot->discard();
}

void RecoveryKeeper::writeCopy()
{
    if (m_history.isClean() || m_writing.isRunning())
        return;
    if (m_busy && m_busy()) {
        m_afterGesture.start();
        return;
    }
    const QString path = copyPath();
    if (path.isEmpty())
        return;
    // The model's copy shares its photos' bytes and pixels: cheap here.
    Snapshot shot = m_snapshot();
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_writing = QtConcurrent::run([path, shot = std::move(shot), stop = m_stop] {
        try {
            return writeProject(path, shot.model, shot.print, shot.extra, {}, stop.get());
        } catch (...) {
            return false; // a full disk: tried again a while later
        }
    });
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        writeEnded(m_writing.result());
    });
    watcher->setFuture(m_writing);
}

void RecoveryKeeper::writeEnded(bool written)
{
    if (m_history.isClean()) {
        // Saved or given up meanwhile: the copy goes.
        if (m_slot)
            m_slot->discard();
    } else if (std::exchange(m_changedWhileWriting, false) || !written) {
        m_timer.start();
    }
    Q_EMIT copyWritten(written && !m_history.isClean());
}

} // namespace mirale
