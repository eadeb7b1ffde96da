// SPDX-License-Identifier: MIT
#pragma once

#include "model/cell_bounds.h"
#include "model/template_model.h"

#include <vector>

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

// Every rectangle a press off the lines can fill: findPhotoCell's partition of
// the page, each rectangle once, in reading order (top side first, then left
// side). A press on a line reaches over it and so fills none of these; a strip
// one pixel wide between two lines' coordinates holds no such press and is
// left out. A page without width or height has none.
std::vector<CellBounds> pageCells(const TemplateModel &model);

// Whether no photo covers any of the inside of `cell` (photos and cells share
// their bounding lines, so touching there does not count).
bool isEmptyCell(const TemplateModel &model, const CellBounds &cell);

} // namespace mirale
