// SPDX-License-Identifier: MIT
#pragma once

#include "model/cell_bounds.h"
#include "model/template_model.h"

namespace mirale {

// The cell around (x, y): the nearest full lines strictly on each side of the
// press, the page edges where there is none. Full lines at or beyond an edge,
// and a full line through the press itself, never bound it. Cell lines,
// sub-cell lines and photos play no part.
CellBounds findCell(const TemplateModel &model, int x, int y);

struct SubCell
{
    CellBounds bounds; // the cell narrowed by the cell lines around the press
    bool found = false; // at least one side differs from the cell's
};

// The sub-cell around (x, y): the cell of findCell narrowed, side by side, by
// the cell lines that cross the press's row (left and right) or column (top
// and bottom). Sub-cell lines never bound anything, so the division stops at
// this level.
SubCell findSubCell(const TemplateModel &model, int x, int y);

// The rectangle a photo dropped at (x, y) fills: the cell of findCell, then
// narrowed by the cell lines and then by the sub-cell lines that span exactly
// from one side of the rectangle found so far to the opposite side. Never
// fails: without lines it is the page.
CellBounds findPhotoCell(const TemplateModel &model, int x, int y);

} // namespace mirale
