// SPDX-License-Identifier: MIT
#include "editing/line_adding.h"

#include "editing/cells.h"
#include "model/limits.h"

namespace mirale {

QString notACellMessage() { return QStringLiteral("Ce n'est pas une case !"); }
QString notASubCellMessage() { return QStringLiteral("Erreur ! Ce n'est pas une sous-case !"); }
QString tooManyLinesMessage()
{
    return QStringLiteral("Le template compte déjà %1 lignes : impossible d'en ajouter une autre.")
        .arg(limits::kMaxTemplateLines);
}

namespace {
bool full(const TemplateModel &model) { return model.lineCount() >= limits::kMaxTemplateLines; }
} // namespace

AddResult addFullLine(TemplateModel &model, Axis axis, int x, int y)
{
    if (full(model))
        return {tooManyLinesMessage()};
    if (axis == Axis::Vertical)
        model.lignesVerticales.push_back(x);
    else
        model.lignesHorizontales.push_back(y);
    return {};
}

AddResult addCellLine(TemplateModel &model, Axis axis, int x, int y)
{
    if (full(model))
        return {tooManyLinesMessage()};
    const CellBounds c = findCell(model, x, y);
    if (axis == Axis::Vertical) {
        if (c.haut == 0 && c.bas == model.hauteur)
            return {notACellMessage()};
        model.lignes.push_back({TPoint(x, c.bas), TPoint(x, c.haut)});
    } else {
        if (c.gauche == 0 && c.droite == model.largeur)
            return {notACellMessage()};
        model.lignes.push_back({TPoint(c.droite, y), TPoint(c.gauche, y)});
    }
    return {};
}

AddResult addSubCellLine(TemplateModel &model, Axis axis, int x, int y)
{
    if (full(model))
        return {tooManyLinesMessage()};
    const SubCell sub = findSubCell(model, x, y);
    if (!sub.found)
        return {notASubCellMessage()};
    const CellBounds &b = sub.bounds;
    if (axis == Axis::Vertical)
        model.souslignes.push_back({TPoint(x, b.haut), TPoint(x, b.bas)});
    else
        model.souslignes.push_back({TPoint(b.gauche, y), TPoint(b.droite, y)});
    return {};
}

} // namespace mirale
