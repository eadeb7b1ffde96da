// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"
#include "model/template_model.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QUndoStack;

namespace mirale {

class BackgroundWork;
class Canvas;
class FramingGesture;
class Prompts;

// The framing of a placed photo with the mouse, in the filling mode: dragged
// inside its own cell, or zoomed with Ctrl+wheel. While the gesture lasts the
// cell shows a quick preview, decoded at the page's size on screen on a
// worker of Qt's pool from the press on the photo (or the first notch of the
// wheel), again larger when the zoom needs it; until it comes, the cell's
// bitmap shows, moved and zoomed (a decode that ends after its gesture, or
// after the photo was replaced, is dropped); when it ends (the drag released in the cell,
// the wheel at rest for 400 ms, another command) the photo is fitted anew
// with that framing on a worker of `work`, then comes in as one step of the
// history (commands::framePhoto); the preview shows until then. While work
// runs, no gesture starts. Positions are canvas surface pixels at the ratio
// given.
class PhotoFramingController : public QObject
{
    Q_OBJECT
public:
    PhotoFramingController(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                           const PrintSettings &print, QObject *parent = nullptr);
    ~PhotoFramingController() override;

    // The page's zoom: surface pixels per template pixel.
    void setRatio(double ratio) { m_ratio = ratio; }
    // Takes the drags and Ctrl+wheel of `canvas`, and shows there the
    // preview, the cursor, and why a photo cannot be framed.
    void attach(Canvas &canvas);

    // A left press at `at`: a photo there may be dragged next, its preview
    // is decoded already. The press ends as a click (pressEnded) or a drag.
    void pressAt(QPoint at);
    void pressEnded();
    // The mouse at `to` while the photo pressed at `from` is dragged: inside
    // its own cell the photo moves in it (shown from the preview); outside,
    // it is about to go to another cell.
    void dragTo(QPoint from, QPoint to);
    // The drag ended at `to`. Inside the photo's own cell, the framing is
    // being made and this returns true; otherwise the gesture is dropped and
    // the caller moves the photo.
    bool endDrag(QPoint from, QPoint to);
    // Ctrl+wheel at `at`: the photo there zooms in or out around the mouse
    // (one notch, 120, by a quarter). Returns whether a photo was there.
    bool zoomAt(QPoint at, int delta);
    // The framing shown, made for good, then `then` runs (at once when there
    // is nothing to make): a command waits for the framing before it.
    void commit(const std::function<void()> &then = {});
    // The gesture forgotten, nothing made (the photos are released).
    void discard();
    // Whether a gesture goes on (or its framing is being made).
    bool isActive() const { return m_gesture != nullptr; }

    // The photo being framed and what its cell shows now, while the preview
    // is on show and still about that photo; nothing otherwise.
    std::optional<std::size_t> shownIndex() const;
    QImage shownBitmap() const;

Q_SIGNALS:
    // The part of the canvas whose picture changed.
    void previewChanged(const QRect &area);
    // The gesture is over (made or dropped): the page is shown from the model again.
    void ended();
    // The photo cannot be framed (it came from a package): why.
    void refused(const QString &why);
    // The cursor to show while the drag goes on.
    void cursorWanted(Qt::CursorShape shape);

private:
    bool follows(std::size_t index) const;
    void decodePreview(const FramingGesture &gesture);
    void previewDecoded();
    bool start(std::size_t index);
    std::optional<std::size_t> photoUnder(QPoint at) const;
    void finish(const std::function<void()> &then);

    TemplateModel &m_model;
    Prompts &m_prompts;
    QUndoStack &m_history;
    BackgroundWork &m_work;
    const PrintSettings &m_print;
    double m_ratio = 0.5;
    std::unique_ptr<FramingGesture> m_gesture;
    std::unique_ptr<FramingGesture> m_pressed; // a press on a photo, before it is dragged
    QFutureWatcher<QImage> m_decoding; // a preview, for the gesture of serial m_decodingFor
    quint64 m_decodingFor = 0;
    bool m_shown = false; // the preview is on show
    bool m_committing = false; // its framing is being made
    QPoint m_lastDrag;
    QTimer m_rest; // the wheel at rest
};

} // namespace mirale
