// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"
#include "model/template_model.h"

class QUndoStack;

namespace mirale {

class Prompts;

namespace commands {

// Asks for a JPEG ("OpenPictureDialog1") and puts it, upright and covering,
// into the cell around the template position (x, y), its pixels computed
// the `resampling` way, as one step of `history` (a photo already filling
// exactly that rectangle is replaced). Returns false when the photo could not
// be placed (the reason is shown, nothing changes). A cancelled dialog places
// nothing and returns true.
bool placePhotoAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, int x, int y,
                  Resampling resampling = Resampling::Plain);

// "Retirer la photo": takes out the topmost photo shown at template position
// (x, y), as one step of `history`. Returns false when there is none.
bool removePhotoAt(TemplateModel &model, QUndoStack &history, int x, int y);

// "Enregistrer l'image résultante": asks for a file ("SavePictureDialog1")
// and writes the page there as one JPEG at full resolution, with `jpeg`'s
// quality, colour subsampling and print resolution, and a progress box that
// can stop it (nothing is written then). Returns true once it is written.
bool saveResultImage(const TemplateModel &model, Prompts &prompts, const JpegSettings &jpeg = {});

} // namespace commands
} // namespace mirale
