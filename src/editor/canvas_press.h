// SPDX-License-Identifier: MIT
#pragma once

#include "editing/edit_action.h"
#include "editor/background_work.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <functional>

class QUndoStack;

namespace mirale {

class Prompts;

namespace commands {

// What the window does after a press: repaint the page, or end the handler
// at once (a refusal, a cancelled question, a photo that could not be read).
enum class AfterPress { Repaint, NoRepaint };
// Told once the press is over: at once for the editing actions, once the
// photo is in (or refused) for a placement.
using AfterPressThen = std::function<void(AfterPress)>;

// A press on the page at template position (x, y), whatever the mouse button
// or modifier: in the filling mode it places a photo (on a worker of
// `work`), otherwise it runs the selected editing action, asking and telling
// through `prompts`. Photos are placed the `resampling` way. Each line added
// or deleted and each photo placed is a step of `history`; `placed` runs
// once several photos are in, before any message about the others
// (placePhotosAt).
void pressCanvas(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, EditAction action,
                 int x, int y, Resampling resampling = Resampling::Plain, const std::function<void()> &placed = {},
                 const AfterPressThen &then = {});

// Shift + press with an adding action: a box asks for the line's exact
// position (its x for a vertical line, its y for a horizontal one, proposed
// from the press), then the line goes there through the action's own rules,
// as a press at that position on the press's row or column would. Other
// actions run as a plain press.
void pressAtExactPosition(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                          EditAction action, int x, int y, const AfterPressThen &then = {});

// "Diviser en parts égales…" at (x, y): asks for the parts and the direction
// and adds the lines of planEqualSplit through the adding actions' rules, as
// one step of `history`, or none of them when any is refused (the reason is
// shown). Returns whether lines were added.
bool splitIntoEqualParts(TemplateModel &model, Prompts &prompts, QUndoStack &history, int x, int y);

// The name of that step, after "Annuler" and "Rétablir".
QString equalSplitStepName(); // "la division en parts égales"

} // namespace commands
} // namespace mirale
