// SPDX-License-Identifier: MIT
#include "editor/canvas.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace mirale {

// Turns Qt events into calls to handlers the editor installs, and scrolls the area around the
// canvas. Canvas keeps no page data: a handler that is not set switches its feature off. A left
// press goes to the press handler at once, or is held in m_pressPending until the release shows
// whether it was a drag or a click. A wheel event that Canvas does not take is ignored, so that
// ScrollBox can scroll by its own line step.
Canvas::Canvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // Every paint covers its whole exposed region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::setHandlers(PaintHandler paint, PressHandler press)
{
    m_paint = std::move(paint);
    m_press = std::move(press);
}

void Canvas::setDropHandler(DropHandler drop)
{
    m_drop = std::move(drop);
    // Drops are accepted only while a handler is set; passing an empty one turns them off again.
    setAcceptDrops(bool(m_drop));
}

namespace {

// The local files a drag carries, or none when it carries anything else.
QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls()) {
        // One link that is not a local file rejects the whole drag, not just that entry.
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

void Canvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_drop && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Repeats the test of dragEnterEvent, so a drag is accepted on the same terms while it moves.
void Canvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_drop && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Canvas::dropEvent(QDropEvent *event)
{
    const QStringList paths = localFiles(event->mimeData());
    if (!m_drop || paths.isEmpty())
        return;
    event->acceptProposedAction();
    const QPoint pos = event->position().toPoint();
    m_drop(paths, pos.x(), pos.y());
}

void Canvas::paintEvent(QPaintEvent *event)
{
    if (!m_paint)
        return;
    QPainter p(this);
    m_paint(p, event->rect());
}

void Canvas::setDragHandlers(DragCheck mayDrag, DragHandler dragged, DragHandler moved)
{
    m_mayDrag = std::move(mayDrag);
    m_dragged = std::move(dragged);
    m_dragMoved = std::move(moved);
}

void Canvas::setZoomHandler(ZoomHandler zoom) { m_zoom = std::move(zoom); }

void Canvas::setHoverHandler(HoverHandler hover)
{
    m_hover = std::move(hover);
    // Without tracking, Qt sends mouse moves only while a button is held, and hovering would never
    // be reported.
    setMouseTracking(bool(m_hover));
}

void Canvas::setTipHandler(TipHandler tip) { m_tip = std::move(tip); }

void Canvas::leaveEvent(QEvent *event)
{
    if (m_hover)
        m_hover(-1, -1);
    QWidget::leaveEvent(event);
}

bool Canvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_tip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = m_tip(help->pos().x(), help->pos().y());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Handled even when the text is empty, so QWidget does not go on to show a tooltip of its
        // own.
        return true;
    }
    return QWidget::event(event);
}

void Canvas::wheelEvent(QWheelEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int delta = event->angleDelta().y();
    // The zoom handler is called last, after Ctrl, a vertical delta and its presence are checked,
    // since calling it may already change the zoom.
    if ((event->modifiers() & Qt::ControlModifier) && delta != 0 && m_zoom && m_zoom(pos.x(), pos.y(), delta)) {
        event->accept();
        return;
    }
    event->ignore(); // the scroll box scrolls
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Both drag handlers must be set and mayDrag must agree; otherwise the press is delivered
    // immediately, whatever the button.
    if (event->button() == Qt::LeftButton && m_mayDrag && m_dragged && m_mayDrag(pos.x(), pos.y())) {
        m_pressPending = true;
        m_dragging = false;
        m_pressedAt = pos;
        // Kept because the keys may have changed by the time the release delivers this press.
        m_pressModifiers = event->modifiers();
    } else if (m_press) {
        m_press(event->button(), event->modifiers(), pos.x(), pos.y());
    }
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both offsets: with a drag distance of 10, a move of 6 right and 4
    // down starts the drag. Once started, it stays a drag even if the mouse comes back.
    if (m_pressPending && !m_dragging
        && (event->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (event->buttons() == Qt::NoButton && m_hover) {
        const QPoint pos = event->position().toPoint();
        m_hover(pos.x(), pos.y());
    }
    // Placed after the threshold test, so the move that starts the drag is already reported.
    if (m_dragging && m_dragMoved) {
        const QPoint pos = event->position().toPoint();
        m_dragMoved(m_pressedAt.x(), m_pressedAt.y(), pos.x(), pos.y());
    }
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves a held left press waiting.
    if (!m_pressPending || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The state is cleared before a handler runs, so mouse events that arrive while it is still
    // working, for instance under a dialog, do not find an old press.
    m_pressPending = false;
    const QPoint pos = event->position().toPoint();
    if (m_dragging) {
        m_dragging = false;
        unsetCursor();
        if (m_dragged)
            m_dragged(m_pressedAt.x(), m_pressedAt.y(), pos.x(), pos.y());
    } else if (m_press) {
        // Delivered where the button went down, not where it came up, so a slight tremor does not
        // shift the click.
        m_press(Qt::LeftButton, m_pressModifiers, m_pressedAt.x(), m_pressedAt.y());
    }
    event->accept();
}

// The second press of a double click is a press like any other.
void Canvas::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }

namespace {

// A scroll bar whose arrows move by the scroll box's line step: QScrollArea
// sets its own step (20 pixels) on every resize, and every such change
// passes through here.
class LineStepBar : public QScrollBar
{
public:
    LineStepBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
    {
        setSingleStep(ScrollBox::kLineStep);
    }

protected:
    void sliderChange(SliderChange change) override
    {
        if (change == SliderStepsChange && singleStep() != ScrollBox::kLineStep)
            setSingleStep(ScrollBox::kLineStep); // comes back here once, with the right step
        QScrollBar::sliderChange(change);
    }
};

} // namespace

ScrollBox::ScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    // The scroll area takes ownership of the bar and deletes the one it replaces.
    setVerticalScrollBar(new LineStepBar(Qt::Vertical, this));
    setHorizontalScrollBar(new LineStepBar(Qt::Horizontal, this));
    // The canvas keeps its own size instead of being stretched to the viewport, which is what
    // leaves something to scroll.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool ScrollBox::ScrollBox1MouseWheel(int delta, const QPoint &globalPos)
{
    const QPoint local = viewport()->mapFromGlobal(globalPos);
    // Outside the visible area nothing moves, and wheelEvent falls back to QScrollArea.
    if (!viewport()->rect().contains(local))
        return false;
    // Only the sign of delta counts: with 3 lines and a step of 8, a positive delta moves the view
    // up 24 pixels. setValue keeps the bar within its range.
    const int lines = QApplication::wheelScrollLines();
    QScrollBar *bar = verticalScrollBar();
    // QScrollArea resets the bars' single step on every resize; the line step is ours.
    for (int i = 0; i < lines; ++i)
        bar->setValue(bar->value() + (delta > 0 ? -kLineStep : kLineStep));
    return true;
}

void ScrollBox::wheelEvent(QWheelEvent *event)
{
    int delta = event->angleDelta().y();
    // With Alt held, Qt hands the notch over as a horizontal one.
    if (delta == 0 && (event->modifiers() & Qt::AltModifier))
        delta = event->angleDelta().x();
    if (delta != 0 && ScrollBox1MouseWheel(delta, event->globalPosition().toPoint())) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

} // namespace mirale
