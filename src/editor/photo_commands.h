// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"
#include "model/template_model.h"

namespace mirale {

class Prompts;

namespace commands {

// Asks for a JPEG ("OpenPictureDialog1") and puts it, upright and covering,
// into the cell around the template position (x, y), its pixels computed
// the `resampling` way. Returns false when the photo could not be placed (the
// reason is shown, nothing is appended). A cancelled dialog places nothing
// and returns true.
bool placePhotoAt(TemplateModel &model, Prompts &prompts, int x, int y, Resampling resampling = Resampling::Plain);

// "Enregistrer l'image résultante": asks for a file ("SavePictureDialog1")
// and writes the page there as one JPEG at full resolution, with `jpeg`'s
// quality, colour subsampling and print resolution, and a progress box that
// can stop it (nothing is written then).
void saveResultImage(const TemplateModel &model, Prompts &prompts, const JpegSettings &jpeg = {});

} // namespace commands
} // namespace mirale
