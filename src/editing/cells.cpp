// SPDX-License-Identifier: MIT
#include "editing/cells.h"

#include <algorithm>

namespace mirale {

namespace {

// Greatest value strictly between `floor` and `c`, or `floor`.
int nearestBelow(const std::vector<int> &values, int c, int floor)
{
    int best = floor;
    for (int v : values)
        if (v < c && v > best)
            best = v;
    return best;
}

// Least value strictly between `c` and `ceiling`, or `ceiling`.
int nearestAbove(const std::vector<int> &values, int c, int ceiling)
{
    int best = ceiling;
    for (int v : values)
        if (v > c && v < best)
            best = v;
    return best;
}

// Loaded templates may hold any record: only one whose ends share an x
// (vertical) or a y (horizontal) can bound a sub-cell, and only where the
// press lies strictly inside its extent. A record with equal ends has no
// extent and so crosses nothing.
bool crossesRow(const ligne &s, int y)
{
    return s.debut.x() == s.fin.x() && std::min(s.debut.y(), s.fin.y()) < y && std::max(s.debut.y(), s.fin.y()) > y;
}

bool crossesColumn(const ligne &s, int x)
{
    return s.debut.y() == s.fin.y() && std::min(s.debut.x(), s.fin.x()) < x && std::max(s.debut.x(), s.fin.x()) > x;
}

// One stage of the photo rectangle lookup over cell or sub-cell lines: a line
// counts only if it runs exactly between the two opposite sides fixed at the
// stage's start.
void narrowBySpanningLines(CellBounds &c, const std::vector<ligne> &lines, int x, int y)
{
    const CellBounds ref = c;
    for (const ligne &l : lines) {
        if (l.debut.x() == l.fin.x()) {
            const int p = l.debut.x();
            if (std::min(l.debut.y(), l.fin.y()) != ref.haut || std::max(l.debut.y(), l.fin.y()) != ref.bas)
                continue;
            if (p > x && p < c.droite)
                c.droite = p;
            if (p < x && p > c.gauche)
                c.gauche = p;
        } else if (l.debut.y() == l.fin.y()) {
            const int p = l.debut.y();
            if (std::min(l.debut.x(), l.fin.x()) != ref.gauche || std::max(l.debut.x(), l.fin.x()) != ref.droite)
                continue;
            if (p > y && p < c.bas)
                c.bas = p;
            if (p < y && p > c.haut)
                c.haut = p;
        }
    }
}

} // namespace

CellBounds findCell(const TemplateModel &model, int x, int y)
{
    return {
        nearestBelow(model.lignesVerticales, x, 0),
        nearestAbove(model.lignesVerticales, x, model.largeur),
        nearestBelow(model.lignesHorizontales, y, 0),
        nearestAbove(model.lignesHorizontales, y, model.hauteur),
    };
}

SubCell findSubCell(const TemplateModel &model, int x, int y)
{
    const CellBounds cell = findCell(model, x, y);
    CellBounds b = cell;
    // Four independent passes: a side narrowed by one pass does not limit
    // which lines another pass accepts.
    for (const ligne &s : model.lignes) {
        if (crossesRow(s, y)) {
            const int p = s.debut.x();
            if (p < x && p > b.gauche)
                b.gauche = p;
            if (p > x && p < b.droite)
                b.droite = p;
        }
        if (crossesColumn(s, x)) {
            const int p = s.debut.y();
            if (p < y && p > b.haut)
                b.haut = p;
            if (p > y && p < b.bas)
                b.bas = p;
        }
    }
    return {b, b != cell};
}

CellBounds findPhotoCell(const TemplateModel &model, int x, int y)
{
    CellBounds c = findCell(model, x, y);
    narrowBySpanningLines(c, model.lignes, x, y);
    narrowBySpanningLines(c, model.souslignes, x, y);
    return c;
}

} // namespace mirale
