// SPDX-License-Identifier: MIT
#pragma once

#include <QScrollArea>
#include <QWidget>

#include <QStringList>

#include <functional>

namespace mirale {

// The drawing canvas PaintBox1: hands paints, presses and drops to the editor.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    using PaintHandler = std::function<void(QPainter &, const QRect &exposed)>;
    using PressHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    // Files of this machine dropped at (x, y).
    using DropHandler = std::function<void(const QStringList &paths, int x, int y)>;
    // Whether a press of the left button at (x, y) may start dragging what
    // is there, and where such a drag ended.
    using DragCheck = std::function<bool(int x, int y)>;
    using DragHandler = std::function<void(int fromX, int fromY, int toX, int toY)>;
    // Ctrl+wheel at (x, y), `delta` in eighths of a degree; returns whether
    // it was taken (otherwise the scroll box scrolls as for any wheel).
    using ZoomHandler = std::function<bool(int x, int y, int delta)>;
    // The mouse over the canvas at (x, y) with no button held; (-1, -1) once it left.
    using HoverHandler = std::function<void(int x, int y)>;
    // The tooltip for (x, y), or empty for none.
    using TipHandler = std::function<QString(int x, int y)>;

    explicit Canvas(QWidget *parent = nullptr);
    void setHandlers(PaintHandler paint, PressHandler press);
    // While set, the canvas takes drops of local files (links to anything else are refused).
    void setDropHandler(DropHandler drop);
    // A left press where `mayDrag` says yes waits for the release: moved
    // past the desktop's drag distance meanwhile, it is a drag handed to
    // `dragged`; released before that, it is the press it would have been.
    // While the drag goes on, `moved` hears of each mouse move (the press's
    // place, then the mouse's).
    void setDragHandlers(DragCheck mayDrag, DragHandler dragged, DragHandler moved = {});
    void setZoomHandler(ZoomHandler zoom);
    void setHoverHandler(HoverHandler hover);
    void setTipHandler(TipHandler tip);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    PaintHandler m_paint;
    PressHandler m_press;
    DropHandler m_drop;
    DragCheck m_mayDrag;
    DragHandler m_dragged;
    DragHandler m_dragMoved;
    ZoomHandler m_zoom;
    HoverHandler m_hover;
    TipHandler m_tip;
    bool m_pressPending = false; // a left press that may become a drag
    bool m_dragging = false;
    QPoint m_pressedAt;
    Qt::KeyboardModifiers m_pressModifiers;
};

// The scroll area ScrollBox1. Over its visible area the wheel scrolls by line
// steps, as many per notch as the desktop says, whatever the keys held; the
// scroll bars' arrows move by one line step.
class ScrollBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit ScrollBox(QWidget *parent = nullptr);
    static constexpr int kLineStep = 8;

    // Returns whether the event was handled here.
    bool ScrollBox1MouseWheel(int delta, const QPoint &globalPos);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace mirale
