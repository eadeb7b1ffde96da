// SPDX-License-Identifier: MIT
#include "editing/line_adding.h"

#include "editing/cells.h"
#include "model/limits.h"

#include <QCoreApplication>

namespace mirale {

QString notACellMessage() { return QCoreApplication::translate("line_adding", "Ce n'est pas une case !"); }
QString notASubCellMessage()
{
    return QCoreApplication::translate("line_adding", "Erreur ! Ce n'est pas une sous-case !");
}
QString tooManyLinesMessage()
{
    return QCoreApplication::translate("line_adding",
                                       "Le template compte déjà %1 lignes : impossible d'en ajouter une autre.")
        .arg(limits::kMaxTemplateLines);
}

namespace {

// Uses >= so that a template already holding exactly the limit is refused one more.
bool full(const TemplateModel &model) { return model.lineCount() >= limits::kMaxTemplateLines; }

// The cell line through (x, y), or nothing when its cell spans the page that way.
std::optional<ligne> cellLine(const TemplateModel &model, Axis axis, int x, int y)
{
    // Only the extent along the line decides. On a page 800 high, a cell from haut 0 to bas 300
    // gives the vertical line (x, 300) to (x, 0); a cell from 0 to 800 gives nothing.
    const CellBounds c = findCell(model, x, y);
    if (axis == Axis::Vertical) {
        if (c.haut == 0 && c.bas == model.hauteur)
            return std::nullopt;
        return ligne{TPoint(x, c.bas), TPoint(x, c.haut)};
    }
    if (c.gauche == 0 && c.droite == model.largeur)
        return std::nullopt;
    return ligne{TPoint(c.droite, y), TPoint(c.gauche, y)};
}

// The sub-cell line through (x, y), or nothing outside a sub-cell.
std::optional<ligne> subCellLine(const TemplateModel &model, Axis axis, int x, int y)
{
    const SubCell sub = findSubCell(model, x, y);
    if (!sub.found)
        return std::nullopt;
    const CellBounds &b = sub.bounds;
    if (axis == Axis::Vertical)
        return ligne{TPoint(x, b.haut), TPoint(x, b.bas)};
    return ligne{TPoint(b.gauche, y), TPoint(b.droite, y)};
}

} // namespace

AddResult addFullLine(TemplateModel &model, Axis axis, int x, int y)
{
    // Tested before the append, so a refusal leaves the model as it was.
    if (full(model))
        return {tooManyLinesMessage()};
    if (axis == Axis::Vertical)
        model.lignesVerticales.push_back(x);
    else
        model.lignesHorizontales.push_back(y);
    // The empty refusal is what added() reads as success, so each refusal must carry some text.
    return {};
}

AddResult addCellLine(TemplateModel &model, Axis axis, int x, int y)
{
    if (full(model))
        return {tooManyLinesMessage()};
    const std::optional<ligne> line = cellLine(model, axis, x, y);
    if (!line)
        return {notACellMessage()};
    model.lignes.push_back(*line);
    return {};
}

AddResult addSubCellLine(TemplateModel &model, Axis axis, int x, int y)
{
    if (full(model))
        return {tooManyLinesMessage()};
    const std::optional<ligne> line = subCellLine(model, axis, x, y);
    if (!line)
        return {notASubCellMessage()};
    model.souslignes.push_back(*line);
    return {};
}

bool isAddingAction(EditAction action)
{
    // A range test: it relies on the adding values being contiguous in EditAction, from
    // AddVerticalLine to AddSubCellHorizontalLine. A value of another kind placed between them
    // would pass here and then reach the default of runAddingAction.
    return action >= EditAction::AddVerticalLine && action <= EditAction::AddSubCellHorizontalLine;
}

AddResult runAddingAction(TemplateModel &model, EditAction action, int x, int y)
{
    switch (action) {
    case EditAction::AddVerticalLine:
        return addFullLine(model, Axis::Vertical, x, y);
    case EditAction::AddHorizontalLine:
        return addFullLine(model, Axis::Horizontal, x, y);
    case EditAction::AddCellVerticalLine:
        return addCellLine(model, Axis::Vertical, x, y);
    case EditAction::AddCellHorizontalLine:
        return addCellLine(model, Axis::Horizontal, x, y);
    case EditAction::AddSubCellVerticalLine:
        return addSubCellLine(model, Axis::Vertical, x, y);
    case EditAction::AddSubCellHorizontalLine:
        return addSubCellLine(model, Axis::Horizontal, x, y);
    default:
        return {QCoreApplication::translate("line_adding", "Cette action n'ajoute pas de ligne.")};
    }
}

std::optional<ligne> plannedLine(const TemplateModel &model, EditAction action, int x, int y)
{
    // Same limit test as the add functions, so no line is previewed when the press would be
    // refused.
    if (full(model))
        return std::nullopt;
    switch (action) {
    case EditAction::AddVerticalLine:
        // The model keeps just x for a full line, so both ends are built here from the page
        // height.
        return ligne{TPoint(x, 0), TPoint(x, model.hauteur)};
    case EditAction::AddHorizontalLine:
        return ligne{TPoint(0, y), TPoint(model.largeur, y)};
    case EditAction::AddCellVerticalLine:
        return cellLine(model, Axis::Vertical, x, y);
    case EditAction::AddCellHorizontalLine:
        return cellLine(model, Axis::Horizontal, x, y);
    case EditAction::AddSubCellVerticalLine:
        return subCellLine(model, Axis::Vertical, x, y);
    case EditAction::AddSubCellHorizontalLine:
        return subCellLine(model, Axis::Horizontal, x, y);
    default:
        return std::nullopt;
    }
}

} // namespace mirale
