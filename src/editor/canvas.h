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

    explicit Canvas(QWidget *parent = nullptr);
    void setHandlers(PaintHandler paint, PressHandler press);
    // While set, the canvas takes drops of local files (links to anything else are refused).
    void setDropHandler(DropHandler drop);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    PaintHandler m_paint;
    PressHandler m_press;
    DropHandler m_drop;
};

// The scroll area ScrollBox1. Over its visible area the wheel scrolls by line
// steps, as many per notch as the desktop says, whatever the keys held.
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
