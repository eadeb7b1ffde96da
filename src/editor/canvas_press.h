// SPDX-License-Identifier: MIT
#pragma once

#include "editing/edit_action.h"
#include "model/print_settings.h"
#include "model/template_model.h"

class QUndoStack;

namespace mirale {

class Prompts;

namespace commands {

// What the window does after a press: repaint the page, or end the handler
// at once (a refusal, a cancelled question, a photo that could not be read).
enum class AfterPress { Repaint, NoRepaint };

// A press on the page at template position (x, y), whatever the mouse button
// or modifier: in the filling mode it places a photo, otherwise it runs the
// selected editing action, asking and telling through `prompts`. Photos are
// placed the `resampling` way. Each line added or deleted and each photo
// placed is a step of `history`.
AfterPress pressCanvas(TemplateModel &model, Prompts &prompts, QUndoStack &history, EditAction action, int x, int y,
                       Resampling resampling = Resampling::Plain);

} // namespace commands
} // namespace mirale
