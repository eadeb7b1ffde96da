// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QString>

class QUndoStack;

namespace mirale {

class Prompts;

namespace commands {

// The most rows, and the most columns, "Grille…" makes.
inline constexpr int kMaxGridSide = 50;

// "Grille…" in the editing modes: asks for the rows and the columns (1 to
// kMaxGridSide each, in one box) and, on a page that has lines already,
// whether the grid replaces them or is added to them (a full line already
// there is not doubled); then the whole page is cut into rows x columns
// equal cells by full lines where gridLines puts them (the equal split's
// rounding), as one step of `history`. Refused with a message when the page
// is too small for that many cells or the template would hold more than
// limits::kMaxTemplateLines lines. Returns whether the lines changed.
bool splitPageIntoGrid(TemplateModel &model, Prompts &prompts, QUndoStack &history);

QString gridStepName(); // "la grille", after "Annuler" and "Rétablir"
QString gridQuestion(); // asked on a page with lines
QString gridReplaceChoice(); // "Remplacer les lignes"
QString gridAddChoice(); // "Ajouter la grille"

} // namespace commands
} // namespace mirale
