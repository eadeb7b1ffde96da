// SPDX-License-Identifier: MIT
#include "editing/equal_split.h"

#include "editing/cells.h"
#include "model/rounding.h"

#include <QCoreApplication>

namespace mirale {

EqualSplitPlan planEqualSplit(const TemplateModel &model, int x, int y, int parts, Axis axis)
{
    const bool vertical = axis == Axis::Vertical;
    const SubCell sub = findSubCell(model, x, y);
    CellBounds area;
    EditAction action;
    if (sub.found) {
        area = sub.bounds;
        action = vertical ? EditAction::AddSubCellVerticalLine : EditAction::AddSubCellHorizontalLine;
    } else {
        area = findCell(model, x, y);
        const bool spansPage =
            vertical ? area.haut == 0 && area.bas == model.hauteur : area.gauche == 0 && area.droite == model.largeur;
        if (spansPage)
            action = vertical ? EditAction::AddVerticalLine : EditAction::AddHorizontalLine;
        else
            action = vertical ? EditAction::AddCellVerticalLine : EditAction::AddCellHorizontalLine;
    }

    const int first = vertical ? area.gauche : area.haut;
    const int last = vertical ? area.droite : area.bas;
    EqualSplitPlan plan;
    int previous = first;
    for (int k = 1; k < parts; ++k) {
        const int at = first + roundHalfEven(double(k) * double(last - first) / double(parts));
        if (at <= previous || at >= last) {
            plan.presses.clear();
            plan.refusal =
                QCoreApplication::translate("equal_split", "Cette case est trop petite pour %1 parts.").arg(parts);
            return plan;
        }
        plan.presses.push_back({action, vertical ? TPoint(at, y) : TPoint(x, at)});
        previous = at;
    }
    return plan;
}

} // namespace mirale
