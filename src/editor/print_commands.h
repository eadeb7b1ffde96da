// SPDX-License-Identifier: MIT
#pragma once

#include "editor/background_work.h"
#include "model/print_settings.h"
#include "model/template_model.h"

class QSettings;
class QUndoStack;

namespace mirale {

class Prompts;

namespace commands {

// How a re-fit of the placed photos ended.
enum class Refit {
    Done, // every photo that could be made again was; the others were named
    Cancelled, // stopped by the user, or failed as a whole: every photo as it was
};

// Makes each placed photo again with `resampling`, from the bytes it keeps
// (or its file), into the same rectangle with the same framing, in drawing
// order, on a worker of `work` behind a progress box with "Annuler". The new bitmaps
// replace the old ones only once all are made. A photo that cannot be made
// again, and one imported from a package (it has no file), keeps its bitmap;
// the user is told which in one message.
// The new bitmaps come in as one step of `history` (none when no bitmap
// changed), so that the earlier pixels can come back; the stored smoothing
// is a setting, not part of the step. `then` hears how it ended.
void refitPhotos(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                 Resampling resampling, const std::function<void(Refit)> &then = {});

// The "Lissage des photos" check box: `wanted` becomes the way photos are
// scaled, the placed photos are re-fitted with it and the choice is stored.
// The outcome is false when the re-fit was cancelled (nothing changed then).
// `settings` and `store` must outlive the command.
void switchResampling(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                      PrintSettings &settings, Resampling wanted, QSettings &store, const Then &then = {});

// "Réglages d'impression…": asks for the settings and, on OK, takes and
// stores them (a change of smoothing re-fits the photos, as the check box
// does). Annuler changes nothing. The outcome is true when the settings
// changed.
void editPrintSettings(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                       PrintSettings &settings, QSettings &store, const Then &then = {});

} // namespace commands
} // namespace mirale
