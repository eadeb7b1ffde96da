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
    const std::vector<int> cuts = equalCuts(first, last, parts);
    if (parts > 1 && cuts.empty()) {
        plan.refusal =
            QCoreApplication::translate("equal_split", "Cette case est trop petite pour %1 parts.").arg(parts);
        return plan;
    }
    for (const int at : cuts)
        plan.presses.push_back({action, vertical ? TPoint(at, y) : TPoint(x, at)});
    return plan;
}

std::vector<int> equalCuts(int first, int last, int parts)
{
    std::vector<int> cuts;
    int previous = first;
    for (int k = 1; k < parts; ++k) {
        const int at = first + roundHalfEven(double(k) * double(last - first) / double(parts));
        if (at <= previous || at >= last)
            return {};
        cuts.push_back(at);
        previous = at;
    }
    return cuts;
}

GridLines gridLines(int largeur, int hauteur, int rows, int columns)
{
    GridLines grid{equalCuts(0, largeur, columns), equalCuts(0, hauteur, rows)};
    if ((columns > 1 && grid.verticales.empty()) || (rows > 1 && grid.horizontales.empty()))
        return {};
    return grid;
}

} // namespace mirale
