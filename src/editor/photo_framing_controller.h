// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"
#include "model/template_model.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <memory>
#include <optional>

class QUndoStack;

namespace mirale {

class FramingGesture;
class Prompts;

// The framing of a placed photo with the mouse, in the filling mode: dragged
// inside its own cell, or zoomed with Ctrl+wheel. While the gesture lasts the
// cell shows a quick preview; when it ends (the drag released in the cell,
// the wheel at rest for 400 ms, another command) the photo is fitted anew
// with that framing as one step of the history (commands::framePhoto).
// Positions are canvas surface pixels at the ratio given.
class PhotoFramingController : public QObject
{
    Q_OBJECT
public:
    PhotoFramingController(TemplateModel &model, Prompts &prompts, QUndoStack &history, const PrintSettings &print,
                           QObject *parent = nullptr);
    ~PhotoFramingController() override;

    // The page's zoom: surface pixels per template pixel.
    void setRatio(double ratio) { m_ratio = ratio; }

    // The mouse at `to` while the photo pressed at `from` is dragged: inside
    // its own cell the photo moves in it (shown from the preview); outside,
    // it is about to go to another cell.
    void dragTo(QPoint from, QPoint to);
    // The drag ended at `to`. Inside the photo's own cell, the framing is
    // made and this returns true; otherwise the gesture is dropped and the
    // caller moves the photo.
    bool endDrag(QPoint from, QPoint to);
    // Ctrl+wheel at `at`: the photo there zooms in or out around the mouse
    // (one notch, 120, by a quarter). Returns whether a photo was there.
    bool zoomAt(QPoint at, int delta);
    // The framing shown, made for good now (nothing when there is none).
    void commit();
    // The gesture forgotten, nothing made (the photos are released).
    void discard();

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
    bool start(std::size_t index);
    std::optional<std::size_t> photoUnder(QPoint at) const;

    TemplateModel &m_model;
    Prompts &m_prompts;
    QUndoStack &m_history;
    const PrintSettings &m_print;
    double m_ratio = 0.5;
    std::unique_ptr<FramingGesture> m_gesture;
    bool m_shown = false; // the preview is on show
    bool m_committing = false;
    QPoint m_lastDrag;
    QTimer m_rest; // the wheel at rest
};

} // namespace mirale
