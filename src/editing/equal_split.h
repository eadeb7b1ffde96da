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

} // namespace mirale
