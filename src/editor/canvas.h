// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

namespace mirale {

// What the canvas shows, and where it holds a photo that the mouse can take:
// the editor's page (PageScene).
class CanvasContent
{
public:
    virtual ~CanvasContent() = default;
    virtual void paint(QPainter &painter, const QRect &exposed) = 0;
    // Whether a left press at `at` may start dragging what is there, and
    // Ctrl+wheel there zooms it (otherwise the scroll box scrolls).
    virtual bool holdsPhoto(QPoint at) const = 0;
    // Files of this machine dragged from the desktop over `at`: shows where
    // they would land, and returns whether a drop there takes them.
    virtual bool dropOver(const QStringList &paths, QPoint at)
    {
        Q_UNUSED(paths);
        Q_UNUSED(at);
        return true;
    }
    // The drag of files left, was dropped or refused: nothing shown any more.
    virtual void dropGone() { }
};

// The drawing canvas PaintBox1: paints its content and tells what the mouse
// and the desktop do on it, in surface pixels.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    explicit Canvas(QWidget *parent = nullptr);
    void setContent(CanvasContent *content);

Q_SIGNALS:
    // Any button, with the keys held. A left press where the content holds a
    // photo waits for the release: moved past the desktop's drag distance
    // meanwhile, it is a drag (photoDragMoved, then photoDragged); released
    // before that, it is this press, with the keys held at the press.
    void pressed(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The mouse over the canvas with no button held; (-1, -1) once it left.
    void hovered(QPoint at);
    // The desktop asks for a tooltip at `at` (`globalPos` on the screen).
    void tipRequested(QPoint at, QPoint globalPos);
    // Files of this machine dropped at `at`, while the canvas accepts drops
    // and its content takes them (links to anything else are refused).
    void photosDropped(const QStringList &paths, QPoint at);
    // A left press where the content holds a photo, at once (it may become a drag).
    void photoPressed(QPoint at);
    // While a drag goes on, each mouse move: where it began and where the mouse is.
    void photoDragMoved(QPoint from, QPoint to);
    // The drag ended at `to`.
    void photoDragged(QPoint from, QPoint to);
    // Ctrl+wheel at `at` over a photo, `delta` in eighths of a degree.
    void wheelZoomed(QPoint at, int delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // A drag of files entering or moving: taken or refused, shown by the content.
    void followFilesDrag(QDragMoveEvent *event);

    CanvasContent *m_content = nullptr;
    bool m_dropTaken = false; // the drag of files over the canvas would be taken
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
