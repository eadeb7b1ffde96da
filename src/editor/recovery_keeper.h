// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"
#include "model/template_model.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QUndoStack;

namespace mirale {

class RecoverySlot;

// Keeps a recovery copy of the editor's work while it has changes not saved:
// the first change after a copy starts a single-shot timer (30 s, or
// MIRALE_RECOVERY_SECONDS), at whose end the page is written as a project to
// this editor's RecoverySlot on Qt's pool, from a copy of the model, so that
// no gesture waits for it. One write at a time: a change made meanwhile
// starts the timer once it ended. A copy due during a gesture waits for it
// on a timer of its own, half a second at a time, so that the interval
// between copies stays what it was. Once the work is saved or given up (the
// history clean again), the copy goes.
class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    // What is written: the page, its print settings and the editor's part.
    struct Snapshot
    {
        TemplateModel model;
        PrintSettings print;
        QJsonObject extra;
    };

    RecoveryKeeper(QUndoStack &history, std::function<Snapshot()> snapshot, QObject *parent = nullptr);
    // Waits for a write under way (it is asked to stop).
    ~RecoveryKeeper() override;

    // This editor's slot, made at first use; null when the recovery folder
    // cannot be made (no copy is kept then).
    RecoverySlot *slot();
    // Makes a copy left by another editor this one's own (Récupérer); false
    // when it could not be.
    bool adopt(const QString &leftCopy);
    // Where the copy is written (empty without a slot).
    QString copyPath();
    // While `busy` says so (a gesture under way), the copy waits a moment more.
    void setBusyTest(std::function<bool()> busy) { m_busy = std::move(busy); }
    bool isWriting() const { return m_writing.isRunning(); }

Q_SIGNALS:
    // A copy was written (or failed to be), for tests and the stall log.
    void copyWritten(bool written);

private:
    void changed();
    void cleanChanged(bool clean);
    void writeCopy();
    void writeEnded(bool written);

    QUndoStack &m_history;
    std::function<Snapshot()> m_snapshot;
    std::function<bool()> m_busy;
    std::unique_ptr<RecoverySlot> m_slot;
    bool m_slotTried = false;
    QTimer m_timer;
    QTimer m_afterGesture;
    QFuture<bool> m_writing;
    std::shared_ptr<std::atomic<bool>> m_stop;
    bool m_changedWhileWriting = false;
};

// The time between a change and its copy: MIRALE_RECOVERY_SECONDS when set
// (1 to 3600), otherwise 30 s.
int recoveryIntervalMs();

} // namespace mirale
