// SPDX-License-Identifier: MIT
#pragma once

#include "editing/edit_action.h"
#include "model/template_model.h"

#include <QString>

#include <optional>

namespace mirale {

enum class Axis { Vertical, Horizontal };

// What an adding action did: appended its line, or refused the press with a
// message for the user and changed nothing.
struct AddResult
{
    QString refusal; // empty when the line was added
    bool added() const { return refusal.isEmpty(); }
};

// A full line through the press: x for a vertical one, y for a horizontal
// one, across the whole page.
AddResult addFullLine(TemplateModel &model, Axis axis, int x, int y);

// Every adding action refuses a line beyond limits::kMaxTemplateLines with
// this message, so that every template saved opens again.
QString tooManyLinesMessage();
QString notACellMessage(); // "Ce n'est pas une case !"
QString notASubCellMessage(); // "Erreur ! Ce n'est pas une sous-case !"

// Appends to `lignes` a segment through (x, y) across the cell of findCell.
// A vertical one needs a full horizontal line above or below the press, a
// horizontal one a full vertical line left or right of it. Stored bottom
// (vertical) or right (horizontal) end first.
AddResult addCellLine(TemplateModel &model, Axis axis, int x, int y);

// Appends to `souslignes` a segment through (x, y) across the sub-cell of
// findSubCell; any narrowed side admits the press, whatever the orientation.
// Stored top (vertical) or left (horizontal) end first.
AddResult addSubCellLine(TemplateModel &model, Axis axis, int x, int y);

// Whether `action` adds a line, and runs it as a press at (x, y) (the
// refusal "Cette action n'ajoute pas de ligne." for any other action).
bool isAddingAction(EditAction action);
AddResult runAddingAction(TemplateModel &model, EditAction action, int x, int y);

// The line `action` would append for a press at (x, y), as it would store it,
// or nothing when the action adds no line or would refuse the press. The
// editor shows it under the mouse before the press.
std::optional<ligne> plannedLine(const TemplateModel &model, EditAction action, int x, int y);

} // namespace mirale
