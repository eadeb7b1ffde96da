// SPDX-License-Identifier: MIT
#include "model/decor.h"

#include <algorithm>

namespace mirale {

namespace {

// One side's inset: the page's frame lies wholly inside the page, `epaisseur`
// deep; a line inside the page reaches half its thickness each way from its
// middle, rounded up.
std::int64_t inset(int side, int pageEdge, int epaisseur, int margin)
{
    const std::int64_t ink = (side == 0 || side == pageEdge) ? epaisseur : (std::int64_t(epaisseur) + 1) / 2;
    return ink + margin;
}

// Narrows [low, high] by the insets, keeping at least one pixel.
void narrow(int &low, int &high, std::int64_t lowInset, std::int64_t highInset)
{
    const std::int64_t a = low + lowInset, b = std::int64_t(high) - highInset;
    if (a <= b) {
        low = int(a);
        high = int(b);
        return;
    }
    const std::int64_t middle = (std::int64_t(low) + high) / 2;
    low = high = int(middle);
}

} // namespace

CellBounds photoArea(const CellBounds &cell, const PhotoStyle &style, int largeur, int hauteur, int epaisseur)
{
    if (style.margin <= 0)
        return cell;
    CellBounds area = cell;
    narrow(area.gauche, area.droite, inset(cell.gauche, largeur, epaisseur, style.margin),
           inset(cell.droite, largeur, epaisseur, style.margin));
    narrow(area.haut, area.bas, inset(cell.haut, hauteur, epaisseur, style.margin),
           inset(cell.bas, hauteur, epaisseur, style.margin));
    return area;
}

} // namespace mirale
