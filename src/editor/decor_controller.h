// SPDX-License-Identifier: MIT
#pragma once

#include "editor/decor_geometry.h"
#include "editor/decor_history.h"
#include "editor/decor_panel.h"
#include "model/print_settings.h"
#include "model/print_units.h"
#include "model/template_model.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QUndoStack;

namespace mirale {

class BackgroundWork;
class Canvas;
class Prompts;

// The decor's editing in the filling mode: what the Décor panel asks for,
// and the layers taken with the mouse and the keys on the canvas. A layer
// is chosen by a click where it shows (an image where its pixel is not
// transparent, a text in its box) or in the panel's list; then it is moved
// by dragging, resized by its handles (an image's corners keep its aspect,
// unless Maj is held), nudged by the arrows (Maj: 10 pixels), taken out by
// Suppr; Échap or a click elsewhere lets it go. With no layer chosen, the
// canvas's presses and drags go to the photos as they always did. Each change
// is one step of the history: a drag is one, a field's successive changes are
// one until it is left (decor_history.h).
class DecorController : public QObject
{
    Q_OBJECT
public:
    DecorController(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                    const PrintSettings &print, DecorPanel &panel, Canvas &canvas, QObject *parent = nullptr);

    void setRatio(double ratio) { m_ratio = ratio; }
    // The unit the panel shows lengths in.
    void setPageUnit(PageUnit unit);
    // Runs before a gesture on a layer starts (the framing shown is made).
    void setBeforeGesture(std::function<void()> before) { m_beforeGesture = std::move(before); }

    // The row chosen in the panel's list, -1 for none.
    int row() const { return m_row; }
    // The layer chosen, when the row is one.
    std::optional<std::size_t> selectedLayer() const;
    void select(int row);
    void deselect() { select(-1); }
    // Where the chosen layer lies on the page now (footprintOf; its drag's,
    // while one goes on), in template pixels.
    std::optional<QRect> shownBox() const;
    // The layer being dragged and where it lies then.
    std::optional<std::pair<std::size_t, QRect>> draggedBox() const;

    // The panel and the choice follow the model (an undo, an opening).
    void refresh();
    // A key for the chosen layer (the arrows, Suppr, Échap): whether it was taken.
    bool takeKey(QKeyEvent &event);

Q_SIGNALS:
    // The model's page changed: the whole canvas repaints.
    void pageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Gesture
    {
        std::size_t layer;
        BoxGrip grip;
        QPoint from; // surface
        QRect start, box; // template
    };

    bool press(const QMouseEvent &event);
    bool move(const QMouseEvent &event);
    bool release();
    void showCursor(QPoint at);
    void nudge(int dx, int dy);
    void onField(DecorField field, const QVariant &value);
    void onTextField(DecorField field, const QVariant &value);
    void onCommand(DecorCommand command);
    void askColour(DecorCommand command);
    void setMargin(int margin);
    void edit(const QString &what, history::MergeKey key, const std::function<void(Decor &)> &change);
    void changed();
    history::MergeKey keyFor(int field) const;
    void updateAround(const QRect &before, const QRect &after);

    TemplateModel &m_model;
    Prompts &m_prompts;
    QUndoStack &m_history;
    BackgroundWork &m_work;
    const PrintSettings &m_print;
    DecorPanel &m_panel;
    Canvas &m_canvas;
    std::function<void()> m_beforeGesture;
    double m_ratio = 0.5;
    int m_row = -1;
    // Ends the merging of a field's changes: bumped when a field is left,
    // another row chosen, or anything else done.
    quint32 m_session = 1;
    std::optional<Gesture> m_gesture;
    bool m_cursorShown = false;
    int m_wantedMargin = 0;
    bool m_marginWaits = false;
};

} // namespace mirale
