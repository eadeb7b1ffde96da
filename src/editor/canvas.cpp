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
#include <QWheelEvent>

#include <utility>

namespace mirale {

Canvas::Canvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // Every paint covers its whole exposed region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void Canvas::setContent(CanvasContent *content) { m_content = content; }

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

void Canvas::followFilesDrag(QDragMoveEvent *event)
{
    const QStringList paths = localFiles(event->mimeData());
    const bool offered = acceptDrops() && !paths.isEmpty() && m_content;
    m_dropTaken = offered && m_content->dropOver(paths, event->position().toPoint());
    if (m_dropTaken) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
    if (!offered && m_content)
        m_content->dropGone(); // the content refusing them shows nothing already
}

void Canvas::dragEnterEvent(QDragEnterEvent *event) { followFilesDrag(event); }

void Canvas::dragMoveEvent(QDragMoveEvent *event) { followFilesDrag(event); }

void Canvas::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropTaken = false;
    if (m_content)
        m_content->dropGone();
    event->accept();
}

void Canvas::dropEvent(QDropEvent *event)
{
    const QStringList paths = localFiles(event->mimeData());
    const bool taken = std::exchange(m_dropTaken, false) && acceptDrops() && !paths.isEmpty();
    if (m_content)
        m_content->dropGone();
    if (!taken)
        return;
    event->acceptProposedAction();
    Q_EMIT photosDropped(paths, event->position().toPoint());
}

void Canvas::paintEvent(QPaintEvent *event)
{
    if (!m_content)
        return;
    QPainter p(this);
    m_content->paint(p, event->rect());
}

void Canvas::leaveEvent(QEvent *event)
{
    Q_EMIT hovered(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

bool Canvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        Q_EMIT tipRequested(help->pos(), help->globalPos());
        return true;
    }
    return QWidget::event(event);
}

void Canvas::wheelEvent(QWheelEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int delta = event->angleDelta().y();
    if ((event->modifiers() & Qt::ControlModifier) && delta != 0 && m_content && m_content->holdsPhoto(pos)) {
        Q_EMIT wheelZoomed(pos, delta);
        event->accept();
        return;
    }
    event->ignore(); // the scroll box scrolls
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_content && m_content->holdsPhoto(pos)) {
        m_pressPending = true;
        m_dragging = false;
        m_pressedAt = pos;
        m_pressModifiers = event->modifiers();
        Q_EMIT photoPressed(pos);
    } else {
        Q_EMIT pressed(pos, event->button(), event->modifiers());
    }
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressPending && !m_dragging && (pos - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (event->buttons() == Qt::NoButton)
        Q_EMIT hovered(pos);
    if (m_dragging)
        Q_EMIT photoDragMoved(m_pressedAt, pos);
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressPending || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_pressPending = false;
    if (m_dragging) {
        m_dragging = false;
        unsetCursor();
        Q_EMIT photoDragged(m_pressedAt, event->position().toPoint());
    } else {
        Q_EMIT pressed(m_pressedAt, Qt::LeftButton, m_pressModifiers);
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
