// SPDX-License-Identifier: MIT
#include "editor/decor_geometry.h"

#include "model/rounding.h"
#include "view/drawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mirale {

QRect boxOf(const Layer &layer)
{
    return std::visit([](const auto &l) { return l.box; }, layer);
}

void setBox(Layer &layer, const QRect &box)
{
    std::visit([&box](auto &l) { l.box = box; }, layer);
}

namespace {

// Half of `v`, rounded down, as the drawing turns a text's box.
int floorHalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

bool sidesSwapped(const Layer &layer)
{
    const auto *text = std::get_if<TextLayer>(&layer);
    return text && (((text->quarterTurns % 4) + 4) % 4) % 2 == 1;
}

} // namespace

QRect footprintOf(const Layer &layer)
{
    const QRect box = boxOf(layer);
    if (!sidesSwapped(layer))
        return box;
    const int w = box.width(), h = box.height();
    return QRect(box.x() + floorHalf(w - h), box.y() + floorHalf(h - w), h, w);
}

void setFootprint(Layer &layer, const QRect &footprint)
{
    if (!sidesSwapped(layer)) {
        setBox(layer, footprint);
        return;
    }
    const int w = footprint.height(), h = footprint.width();
    setBox(layer, QRect(footprint.x() - floorHalf(w - h), footprint.y() - floorHalf(h - w), w, h));
}

namespace {

// Whether the overlay shows at `at`: inside its box, on a pixel of its
// picture (stretched into the box) that is not wholly transparent.
bool overlayShowsAt(const OverlayLayer &overlay, QPoint at)
{
    const QRect &box = overlay.box;
    if (box.isEmpty() || !box.contains(at))
        return false;
    const QImage &picture = overlay.picture;
    if (picture.isNull() || !picture.hasAlphaChannel())
        return true;
    const auto px = int(std::int64_t(at.x() - box.x()) * picture.width() / box.width());
    const auto py = int(std::int64_t(at.y() - box.y()) * picture.height() / box.height());
    return qAlpha(picture.pixel(std::clamp(px, 0, picture.width() - 1), std::clamp(py, 0, picture.height() - 1))) > 0;
}

bool showsAt(const Layer &layer, QPoint at)
{
    if (const auto *overlay = std::get_if<OverlayLayer>(&layer))
        return overlayShowsAt(*overlay, at);
    return footprintOf(layer).contains(at);
}

} // namespace

std::optional<std::size_t> layerAt(const Decor &decor, QPoint at)
{
    for (std::size_t i = decor.layers.size(); i-- > 0;)
        if (showsAt(decor.layers[i], at))
            return i;
    return std::nullopt;
}

QRect newOverlayBox(const Decor &decor, QSize picture, int largeur, int hauteur)
{
    if (decor.layers.empty())
        return QRect(0, 0, largeur, hauteur);
    const double halfW = largeur / 2.0, halfH = hauteur / 2.0;
    if (picture.isEmpty())
        picture = QSize(std::max(1, largeur / 2), std::max(1, hauteur / 2));
    const double scale = std::min(halfW / picture.width(), halfH / picture.height());
    const int w = std::max(1, roundHalfEven(picture.width() * scale));
    const int h = std::max(1, roundHalfEven(picture.height() * scale));
    return QRect((largeur - w) / 2, (hauteur - h) / 2, w, h);
}

QRect newTextBox(int largeur, int hauteur, double points, int dpi)
{
    const int w = std::max(kMinLayerSide, largeur / 2);
    const int h = std::clamp(roundHalfEven(points * dpi / 72.0 * 1.5), kMinLayerSide, std::max(kMinLayerSide, hauteur));
    return QRect((largeur - w) / 2, (hauteur - h) / 2, w, h);
}

std::array<QRect, 8> handleRects(const QRect &surfaceBox)
{
    const int left = surfaceBox.x(), top = surfaceBox.y();
    const int right = left + surfaceBox.width(), bottom = top + surfaceBox.height();
    const int midX = left + surfaceBox.width() / 2, midY = top + surfaceBox.height() / 2;
    const QPoint centres[8] = {{left, top},     {midX, top},    {right, top},   {right, midY},
                               {right, bottom}, {midX, bottom}, {left, bottom}, {left, midY}};
    std::array<QRect, 8> out;
    for (int i = 0; i < 8; ++i)
        out[std::size_t(i)] =
            QRect(centres[i] - QPoint(kHandleSide / 2, kHandleSide / 2), QSize(kHandleSide, kHandleSide));
    return out;
}

BoxGrip gripAt(const QRect &surfaceBox, QPoint at)
{
    const std::array<QRect, 8> handles = handleRects(surfaceBox);
    for (std::size_t i = 0; i < handles.size(); ++i)
        if (handles[i].contains(at))
            return BoxGrip(int(BoxGrip::TopLeft) + int(i));
    return surfaceBox.contains(at) ? BoxGrip::Move : BoxGrip::None;
}

namespace {

struct Sides
{
    bool left, right, top, bottom;
};

Sides sidesOf(BoxGrip grip)
{
    switch (grip) {
    case BoxGrip::TopLeft:
        return {true, false, true, false};
    case BoxGrip::Top:
        return {false, false, true, false};
    case BoxGrip::TopRight:
        return {false, true, true, false};
    case BoxGrip::Right:
        return {false, true, false, false};
    case BoxGrip::BottomRight:
        return {false, true, false, true};
    case BoxGrip::Bottom:
        return {false, false, false, true};
    case BoxGrip::BottomLeft:
        return {true, false, false, true};
    case BoxGrip::Left:
        return {true, false, false, false};
    case BoxGrip::None:
    case BoxGrip::Move:
        break;
    }
    return {false, false, false, false};
}

// A corner scaled about the opposite one, the larger move leading.
QRect scaledFromCorner(const QRect &start, Sides s, int dx, int dy)
{
    const double w0 = std::max(1, start.width()), h0 = std::max(1, start.height());
    const double sx = (w0 + (s.right ? dx : -dx)) / w0, sy = (h0 + (s.bottom ? dy : -dy)) / h0;
    const double least = std::max(kMinLayerSide / w0, kMinLayerSide / h0);
    const double scale = std::max(std::abs(sx - 1) >= std::abs(sy - 1) ? sx : sy, least);
    const int w = roundHalfEven(w0 * scale), h = roundHalfEven(h0 * scale);
    const int left = s.left ? start.x() + start.width() - w : start.x();
    const int top = s.top ? start.y() + start.height() - h : start.y();
    return QRect(left, top, w, h);
}

} // namespace

QRect draggedBox(const QRect &start, BoxGrip grip, int dx, int dy, bool keepAspect)
{
    if (grip == BoxGrip::Move)
        return start.translated(dx, dy);
    const Sides s = sidesOf(grip);
    if (keepAspect && (s.left || s.right) && (s.top || s.bottom))
        return scaledFromCorner(start, s, dx, dy);
    int left = start.x(), top = start.y();
    int right = left + start.width(), bottom = top + start.height();
    if (s.left)
        left = std::min(left + dx, right - kMinLayerSide);
    if (s.right)
        right = std::max(right + dx, left + kMinLayerSide);
    if (s.top)
        top = std::min(top + dy, bottom - kMinLayerSide);
    if (s.bottom)
        bottom = std::max(bottom + dy, top + kMinLayerSide);
    return QRect(left, top, right - left, bottom - top);
}

QRect toSurfaceBox(const QRect &box, double ratio)
{
    const int left = toSurface(box.x(), ratio), top = toSurface(box.y(), ratio);
    return QRect(left, top, toSurface(box.x() + box.width(), ratio) - left,
                 toSurface(box.y() + box.height(), ratio) - top);
}

void drawSelection(QPainter &painter, const QRect &surfaceBox)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect outline = surfaceBox.adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(outline);
    painter.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
    painter.drawRect(outline);
    painter.setPen(QPen(QColor(0, 90, 200), 1));
    painter.setBrush(Qt::white);
    for (const QRect &handle : handleRects(surfaceBox))
        painter.drawRect(handle.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace mirale
