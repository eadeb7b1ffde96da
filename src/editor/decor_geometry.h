// SPDX-License-Identifier: MIT
#pragma once

#include "model/decor.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstddef>
#include <optional>

class QPainter;

namespace mirale {

// Where the decor's layers are on the page and how the mouse takes them.
// Template pixels unless told otherwise; boxes are QRects, their right and
// bottom edges x + width and y + height.

// The box of layer `layer`.
QRect boxOf(const Layer &layer);
void setBox(Layer &layer, const QRect &box);
// Where the layer lies on the page: its box, or for a text turned by an odd
// number of quarter turns, its box turned about its centre (its sides
// swapped), as the drawing turns the text laid out in it. Setting it sets
// the box that lies there so.
QRect footprintOf(const Layer &layer);
void setFootprint(Layer &layer, const QRect &footprint);

// The topmost layer that shows at template position `at`: a text anywhere
// in its box, an image where its pixel there is not transparent (a picture
// not decoded counts as opaque); none when the press goes through to the
// page under them.
std::optional<std::size_t> layerAt(const Decor &decor, QPoint at);

// The box of an image added to the page: the whole page for the first layer
// of a page without any, otherwise half the page's size, the picture's
// aspect kept, centred.
QRect newOverlayBox(const Decor &decor, QSize picture, int largeur, int hauteur);
// The box of a text added to the page: half its width, a line and a half of
// `points` at `dpi` high, centred.
QRect newTextBox(int largeur, int hauteur, double points, int dpi);

// What the mouse takes of a selected box: its inside (to move it) or one of
// the eight handles on its corners and sides (to resize it).
enum class BoxGrip { None, Move, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
// The handles' side on the canvas, in surface pixels whatever the zoom.
inline constexpr int kHandleSide = 9;
// The eight handles around `surfaceBox`, in BoxGrip's order from TopLeft.
std::array<QRect, 8> handleRects(const QRect &surfaceBox);
// What a press at surface position `at` takes of `surfaceBox`: a handle
// first (they reach a little outside it), then its inside.
BoxGrip gripAt(const QRect &surfaceBox, QPoint at);

// `start` dragged by `grip` over (dx, dy) template pixels: moved whole, or
// the sides the handle holds moved, never below `kMinLayerSide` each way nor
// turned inside out. With `keepAspect`, a corner keeps the box's aspect (the
// larger of the two moves leads), the opposite corner staying put.
inline constexpr int kMinLayerSide = 8;
QRect draggedBox(const QRect &start, BoxGrip grip, int dx, int dy, bool keepAspect);

// A box in template pixels as the canvas shows it at `ratio` (surface pixels).
QRect toSurfaceBox(const QRect &box, double ratio);

// The selection's marks on the canvas, never in the result: a dashed outline
// around `surfaceBox` and its eight handles.
void drawSelection(QPainter &painter, const QRect &surfaceBox);

} // namespace mirale
