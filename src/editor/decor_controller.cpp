// SPDX-License-Identifier: MIT
#include "editor/decor_controller.h"

#include "editor/background_work.h"
#include "editor/canvas.h"
#include "editor/colour_choice.h"
#include "editor/decor_commands.h"
#include "model/rounding.h"
#include "view/drawing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QUndoStack>

#include <algorithm>

namespace mirale {

namespace {

// Merge keys of the changes that are no field of the panel.
constexpr int kNudgeKey = 100;

Qt::CursorShape cursorOf(BoxGrip grip)
{
    switch (grip) {
    case BoxGrip::TopLeft:
    case BoxGrip::BottomRight:
        return Qt::SizeFDiagCursor;
    case BoxGrip::TopRight:
    case BoxGrip::BottomLeft:
        return Qt::SizeBDiagCursor;
    case BoxGrip::Top:
    case BoxGrip::Bottom:
        return Qt::SizeVerCursor;
    case BoxGrip::Left:
    case BoxGrip::Right:
        return Qt::SizeHorCursor;
    case BoxGrip::Move:
        return Qt::SizeAllCursor;
    case BoxGrip::None:
        break;
    }
    return Qt::ArrowCursor;
}

// The arrows, Suppr and Échap, alone or with Maj (and from the keypad).
bool isLayerKey(const QKeyEvent &event)
{
    if ((event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

DecorController::DecorController(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                                 const PrintSettings &print, DecorPanel &panel, Canvas &canvas, QObject *parent)
    : QObject(parent),
      m_model(model),
      m_prompts(prompts),
      m_history(history),
      m_work(work),
      m_print(print),
      m_panel(panel),
      m_canvas(canvas)
{
    m_canvas.installEventFilter(this);
    connect(&m_panel, &DecorPanel::fieldEdited, this, &DecorController::onField);
    connect(&m_panel, &DecorPanel::commandClicked, this, &DecorController::onCommand);
    connect(&m_panel, &DecorPanel::editingEnded, this, [this] { ++m_session; });
}

void DecorController::setPageUnit(PageUnit unit)
{
    m_panel.setUnit(unit, m_print.jpeg.dotsPerInch);
    refresh();
}

std::optional<std::size_t> DecorController::selectedLayer() const
{
    if (m_row < kFirstLayerRow || std::size_t(m_row - kFirstLayerRow) >= m_model.decor.layers.size())
        return std::nullopt;
    return std::size_t(m_row - kFirstLayerRow);
}

std::optional<QRect> DecorController::shownBox() const
{
    if (m_gesture)
        return m_gesture->box;
    if (const std::optional<std::size_t> layer = selectedLayer())
        return footprintOf(m_model.decor.layers[*layer]);
    return std::nullopt;
}

std::optional<std::pair<std::size_t, QRect>> DecorController::draggedBox() const
{
    if (!m_gesture || m_gesture->layer >= m_model.decor.layers.size())
        return std::nullopt;
    return std::pair(m_gesture->layer, m_gesture->box);
}

void DecorController::select(int row)
{
    const std::optional<QRect> before = shownBox();
    m_gesture.reset();
    m_row = row;
    ++m_session;
    m_panel.showDecor(m_model.decor, m_row);
    const std::optional<QRect> after = shownBox();
    if (before || after)
        updateAround(before.value_or(QRect()), after.value_or(QRect()));
    if (!after && m_cursorShown) {
        m_canvas.unsetCursor();
        m_cursorShown = false;
    }
}

void DecorController::refresh()
{
    const int rows = kFirstLayerRow + int(m_model.decor.layers.size());
    if (m_row >= rows)
        m_row = -1;
    if (m_gesture && m_row != kFirstLayerRow + int(m_gesture->layer))
        m_gesture.reset();
    m_panel.showDecor(m_model.decor, m_row);
}

void DecorController::changed()
{
    ++m_session;
    refresh();
    Q_EMIT pageChanged();
}

history::MergeKey DecorController::keyFor(int field) const
{
    return (history::MergeKey(m_session) << 32) | (history::MergeKey(field) << 24)
        | history::MergeKey(std::uint32_t(m_row + 1) & 0xFFFFFFu);
}

void DecorController::updateAround(const QRect &before, const QRect &after)
{
    const int reach = kHandleSide;
    for (const QRect &box : {before, after})
        if (!box.isNull())
            m_canvas.update(toSurfaceBox(box, m_ratio).adjusted(-reach, -reach, reach, reach));
}

void DecorController::edit(const QString &what, history::MergeKey key, const std::function<void(Decor &)> &change)
{
    commands::editDecor(m_model, m_history, what, key, change);
    refresh();
    Q_EMIT pageChanged();
}

bool DecorController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_canvas || m_model.mode != Mode::Fill)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return press(static_cast<QMouseEvent &>(*event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent &>(*event));
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && release();
    case QEvent::KeyPress:
        return takeKey(static_cast<QKeyEvent &>(*event));
    case QEvent::ShortcutOverride: {
        // The keys of a chosen layer are its own, before any shortcut.
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (selectedLayer() && isLayerKey(key))
            event->accept();
        return false;
    }
    default:
        return false;
    }
}

// A left press where a layer shows chooses it and may start a drag; with a
// layer chosen, a press on its handles resizes it and a press where no layer
// shows lets it go. Any other press is the page's, as before.
bool DecorController::press(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton || m_work.isBusy())
        return false;
    const QPoint at = event.position().toPoint();
    std::optional<std::size_t> layer = selectedLayer();
    BoxGrip grip = layer ? gripAt(toSurfaceBox(footprintOf(m_model.decor.layers[*layer]), m_ratio), at) : BoxGrip::None;
    if (grip == BoxGrip::None || grip == BoxGrip::Move) {
        layer = layerAt(m_model.decor, QPoint(toTemplate(at.x(), m_ratio), toTemplate(at.y(), m_ratio)));
        grip = BoxGrip::Move;
    }
    if (!layer) {
        if (!selectedLayer())
            return false;
        deselect();
        return true;
    }
    if (m_beforeGesture)
        m_beforeGesture();
    if (m_row != kFirstLayerRow + int(*layer))
        select(kFirstLayerRow + int(*layer));
    const QRect box = footprintOf(m_model.decor.layers[*layer]);
    m_gesture = Gesture{*layer, grip, at, box, box};
    m_canvas.setFocus(Qt::MouseFocusReason);
    return true;
}

bool DecorController::move(const QMouseEvent &event)
{
    const QPoint at = event.position().toPoint();
    if (!m_gesture) {
        showCursor(at);
        return false;
    }
    if (m_gesture->layer >= m_model.decor.layers.size())
        return true;
    const int dx = roundHalfEven((at.x() - m_gesture->from.x()) / m_ratio);
    const int dy = roundHalfEven((at.y() - m_gesture->from.y()) / m_ratio);
    const bool image = std::holds_alternative<OverlayLayer>(m_model.decor.layers[m_gesture->layer]);
    const bool keepAspect = image && !(event.modifiers() & Qt::ShiftModifier);
    const QRect box = mirale::draggedBox(m_gesture->start, m_gesture->grip, dx, dy, keepAspect);
    if (box != m_gesture->box) {
        updateAround(m_gesture->box, box);
        m_gesture->box = box;
    }
    return true;
}

// The drag's end: one step when the box changed.
bool DecorController::release()
{
    if (!m_gesture)
        return false;
    const Gesture done = *m_gesture;
    m_gesture.reset();
    if (done.box != done.start && done.layer < m_model.decor.layers.size())
        edit(done.grip == BoxGrip::Move ? history::moveLayerStepName() : history::resizeLayerStepName(), 0,
             [&done](Decor &decor) { setFootprint(decor.layers[done.layer], done.box); });
    ++m_session;
    return true;
}

// Over the chosen layer, the cursor tells what a press there takes.
void DecorController::showCursor(QPoint at)
{
    const std::optional<QRect> box = shownBox();
    BoxGrip grip = box ? gripAt(toSurfaceBox(*box, m_ratio), at) : BoxGrip::None;
    if (grip == BoxGrip::Move
        && layerAt(m_model.decor, QPoint(toTemplate(at.x(), m_ratio), toTemplate(at.y(), m_ratio))) != selectedLayer())
        grip = BoxGrip::None; // a press there goes to what shows there
    if (grip != BoxGrip::None) {
        m_canvas.setCursor(cursorOf(grip));
        m_cursorShown = true;
    } else if (m_cursorShown) {
        m_canvas.unsetCursor();
        m_cursorShown = false;
    }
}

bool DecorController::takeKey(QKeyEvent &event)
{
    if (!selectedLayer() || m_model.mode != Mode::Fill || m_gesture || !isLayerKey(event))
        return false;
    const int step = (event.modifiers() & Qt::ShiftModifier) ? 10 : 1;
    switch (event.key()) {
    case Qt::Key_Left:
        nudge(-step, 0);
        break;
    case Qt::Key_Right:
        nudge(step, 0);
        break;
    case Qt::Key_Up:
        nudge(0, -step);
        break;
    case Qt::Key_Down:
        nudge(0, step);
        break;
    case Qt::Key_Delete:
        if (!m_work.isBusy() && commands::removeLayer(m_model, m_history, *selectedLayer())) {
            m_row = -1;
            changed();
        }
        break;
    case Qt::Key_Escape:
        deselect();
        break;
    default:
        return false;
    }
    event.accept();
    return true;
}

// Successive nudges of one layer are one step.
void DecorController::nudge(int dx, int dy)
{
    const std::size_t layer = *selectedLayer();
    edit(history::moveLayerStepName(), keyFor(kNudgeKey),
         [layer, dx, dy](Decor &decor) { setBox(decor.layers[layer], boxOf(decor.layers[layer]).translated(dx, dy)); });
}

} // namespace mirale
