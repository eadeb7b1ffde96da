// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

namespace mirale {

// A rectangle of the page in template pixels, named as the click handler
// names its sides.
struct CellBounds
{
    int gauche = 0; // x of the left side
    int droite = 0; // x of the right side
    int haut = 0;   // y of the top side
    int bas = 0;    // y of the bottom side
    friend bool operator==(const CellBounds &, const CellBounds &) = default;
};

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

} // namespace mirale
