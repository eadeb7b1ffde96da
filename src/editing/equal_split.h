// SPDX-License-Identifier: MIT
#pragma once

#include "editing/edit_action.h"
#include "editing/line_adding.h"
#include "model/template_model.h"

#include <QString>

#include <vector>

namespace mirale {

// One press of an adding action, as the user would make it.
struct PlannedPress
{
    EditAction action;
    TPoint at;
    friend bool operator==(const PlannedPress &, const PlannedPress &) = default;
};

struct EqualSplitPlan
{
    QString refusal; // empty when the presses below divide the area
    std::vector<PlannedPress> presses;
};

// "Diviser en parts égales…" at (x, y): the presses that cut the area there
// into `parts` equal parts with lines along `axis`, the k-th line at
// Round(k x size / parts) from the area's first side (size: from side line to
// side line). The area is the sub-cell around the press when there is one
// (sub-cell lines), else its cell (cell lines, or full lines when the cell
// spans the whole page that way). Refused when the area is too small for that
// many parts.
EqualSplitPlan planEqualSplit(const TemplateModel &model, int x, int y, int parts, Axis axis);

// Where the lines go that cut the span from `first` to `last` into `parts`
// equal parts: the k-th at first + Round(k x (last - first) / parts), halves
// to even, k from 1 to parts - 1, in that order. Empty when two of them, or
// one and a side, would meet (the span is too small for that many parts);
// empty too for one part.
std::vector<int> equalCuts(int first, int last, int parts);

// "Grille…": the full lines that cut a page of `largeur` x `hauteur` into
// `rows` x `columns` equal cells, as equalCuts places them from the page's
// edges (the vertical lines from its width, the horizontal ones from its
// height). Empty lists when the page is too small for that many.
struct GridLines
{
    std::vector<int> verticales;
    std::vector<int> horizontales;
    friend bool operator==(const GridLines &, const GridLines &) = default;
};
GridLines gridLines(int largeur, int hauteur, int rows, int columns);

} // namespace mirale
