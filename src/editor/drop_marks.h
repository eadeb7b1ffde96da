// SPDX-License-Identifier: MIT
#pragma once

#include "model/cell_bounds.h"
#include "model/template_model.h"

#include <QPalette>
#include <QRect>

#include <cstddef>
#include <vector>

class QPainter;

namespace mirale {

// A cell marked on the canvas while photos are dragged over the page: where
// one of them would land. Shown on the screen only, never in the result.
struct DropMark
{
    enum class Kind {
        Lands, // a photo dropped from the desktop, or moved, goes in here
        SwapsInto, // the dragged photo goes in, the photo there goes back
        SwapsBack, // the dragged photo's own cell, which takes the other one
    };
    CellBounds cell;
    Kind kind = Kind::Lands;
    friend bool operator==(const DropMark &, const DropMark &) = default;
};

// Where `photos` photo files dropped at template position (x, y) would go,
// cell by cell as the drop puts them (commands::dropCells).
std::vector<DropMark> filesDropMarks(const TemplateModel &model, std::size_t photos, int x, int y);
// Where the photo dragged from template position (fromX, fromY) would go
// released at (toX, toY), as the drop moves it (commands::plannedMove): its
// new cell, or both cells when the two photos swap; none when nothing moves.
std::vector<DropMark> moveMarks(const TemplateModel &model, int fromX, int fromY, int toX, int toY);

// The surface pixels a mark covers at `ratio`: what to repaint when it
// comes or goes.
QRect markArea(const DropMark &mark, double ratio);

// The marks, inside `exposed`: a translucent fill and an outline inside the
// cell's lines, in the desktop's highlight colour (the cells of a swap in
// another colour, far from it and from the lines', the dragged photo's new
// cell with a two-way arrow), a white edge along the outline to be seen on
// any photo.
void drawDropMarks(QPainter &painter, const TemplateModel &model, double ratio, const std::vector<DropMark> &marks,
                   const QRect &exposed, const QPalette &palette);

} // namespace mirale
