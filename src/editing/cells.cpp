// SPDX-License-Identifier: MIT
#include "editing/cells.h"

#include <algorithm>
#include <set>
#include <tuple>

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

// Moves `low` or `high` onto a line at `p` lying between it and the press at `at`.
void narrowTo(int p, int at, int &low, int &high)
{
    if (p < at && p > low)
        low = p;
    if (p > at && p < high)
        high = p;
}

// Whether the segment from `a` to `b` (either way round) runs exactly from `from` to `to`.
bool runsBetween(int a, int b, int from, int to) { return std::min(a, b) == from && std::max(a, b) == to; }

// One stage of the photo rectangle lookup over cell or sub-cell lines: a line
// counts only if it runs exactly between the two opposite sides fixed at the
// stage's start.
void narrowBySpanningLines(CellBounds &c, const std::vector<ligne> &lines, int x, int y)
{
    const CellBounds ref = c;
    for (const ligne &l : lines) {
        if (l.debut.x() == l.fin.x()) {
            if (runsBetween(l.debut.y(), l.fin.y(), ref.haut, ref.bas))
                narrowTo(l.debut.x(), x, c.gauche, c.droite);
        } else if (l.debut.y() == l.fin.y() && runsBetween(l.debut.x(), l.fin.x(), ref.gauche, ref.droite))
            narrowTo(l.debut.y(), y, c.haut, c.bas);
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
        if (crossesRow(s, y))
            narrowTo(s.debut.x(), x, b.gauche, b.droite);
        if (crossesColumn(s, x))
            narrowTo(s.debut.y(), y, b.haut, b.bas);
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

namespace {

// The coordinates strictly inside 0..extent where a line of the page lies
// along the axis, sorted, with both ends added.
std::vector<int> cutsAlong(const std::vector<int> &full, const TemplateModel &model, bool vertical, int extent)
{
    std::vector<int> cuts{0, extent};
    const auto keep = [&cuts, extent](int v) {
        if (v > 0 && v < extent)
            cuts.push_back(v);
    };
    for (int v : full)
        keep(v);
    for (const std::vector<ligne> *lines : {&model.lignes, &model.souslignes})
        for (const ligne &l : *lines) {
            if (vertical && l.debut.x() == l.fin.x())
                keep(l.debut.x());
            else if (!vertical && l.debut.y() == l.fin.y())
                keep(l.debut.y());
        }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// One press strictly inside each gap between consecutive cuts: the lookup
// gives the same rectangle anywhere in such a gap.
std::vector<int> pressesBetween(const std::vector<int> &cuts)
{
    std::vector<int> presses;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        if (std::int64_t(cuts[i + 1]) - cuts[i] >= 2)
            presses.push_back(cuts[i] + 1);
    return presses;
}

} // namespace

std::vector<CellBounds> pageCells(const TemplateModel &model)
{
    if (model.largeur <= 0 || model.hauteur <= 0)
        return {};
    const std::vector<int> xs = pressesBetween(cutsAlong(model.lignesVerticales, model, true, model.largeur));
    const std::vector<int> ys = pressesBetween(cutsAlong(model.lignesHorizontales, model, false, model.hauteur));
    const auto readingOrder = [](const CellBounds &a, const CellBounds &b) {
        return std::tie(a.haut, a.gauche, a.bas, a.droite) < std::tie(b.haut, b.gauche, b.bas, b.droite);
    };
    std::set<CellBounds, decltype(readingOrder)> found(readingOrder);
    for (int y : ys)
        for (int x : xs)
            found.insert(findPhotoCell(model, x, y));
    return {found.begin(), found.end()};
}

bool isEmptyCell(const TemplateModel &model, const CellBounds &cell)
{
    for (const image &im : model.images) {
        const int left = std::min(im.hautGauche.x(), im.basdroit.x());
        const int right = std::max(im.hautGauche.x(), im.basdroit.x());
        const int top = std::min(im.hautGauche.y(), im.basdroit.y());
        const int bottom = std::max(im.hautGauche.y(), im.basdroit.y());
        if (std::max(left, cell.gauche) < std::min(right, cell.droite)
            && std::max(top, cell.haut) < std::min(bottom, cell.bas))
            return false;
    }
    return true;
}

} // namespace mirale
