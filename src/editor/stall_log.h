// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QEvent;

namespace mirale {

// Watches the window's thread for stalls: every turn of its event loop that
// keeps it from the user longer than a threshold. A turn runs from the
// moment the loop wakes (the dispatcher's `awake`, or the first event it
// delivers after it last waited) to the moment it is about to wait again
// (`aboutToBlock`), so a modal dialog's own loop waiting for the user ends
// the turn that opened it; nothing of the wait is counted. The turn is named
// after what ran in it: the user's gesture first (a click on a button by its
// designer name and caption, a key, a drag, the wheel, a drop), then a window
// opening, then a timer or a queued call, then a repaint.
//
// Installed only when asked (MIRALE_STALL_LOG=1): otherwise nothing watches.
class StallLog : public QObject
{
public:
    // Hears each stall: its length and what ran during it.
    using Sink = std::function<void(int ms, const QString &what)>;

    static constexpr int kDefaultThresholdMs = 50;

    // Watches the application's thread from now on; `sink` hears every turn
    // of its loop longer than `thresholdMs`.
    StallLog(int thresholdMs, Sink sink, QObject *parent = nullptr);
    ~StallLog() override;

    // The threshold when MIRALE_STALL_LOG asks for the log (set, not "0"):
    // MIRALE_STALL_MS when a positive number, 50 ms otherwise; nothing when not asked.
    static std::optional<int> thresholdFromEnvironment();
    // A watcher writing each stall to stderr as `lineOf` says, when the
    // environment asks for one; nothing (and nothing installed) otherwise.
    static std::unique_ptr<StallLog> fromEnvironment();
    // "stall: 120 ms (clic sur Button3 « Enregistrer l'image résultante »)"
    static QString lineOf(int ms, const QString &what);

    // What an event delivered to `receiver` names, and how much it says of
    // the turn it ran in (the higher, the more; 0 names nothing worth it).
    struct Named
    {
        int rank = 0;
        QString what;
    };
    static Named nameOf(QObject *receiver, QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wake();
    void aboutToWait();

    int m_thresholdMs;
    Sink m_sink;
    QElapsedTimer m_turn;
    bool m_running = false;
    Named m_named;
};

} // namespace mirale
