// SPDX-License-Identifier: MIT
#pragma once

#include "editor/background_work.h"
#include "editor/decor_history.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>

class QUndoStack;

namespace mirale {

class Prompts;

namespace commands {

// The commands over the page's decor (model/decor.h), in the filling mode.
// Each change is one step of `history` (decor_history.h); those that read a
// picture or fit the photos again do it on a worker of `work` and tell their
// outcome through `then`, once over.

// The words of the project's values that the page asks for: "nom" first,
// then each {mot} of the texts in the order they come, once; {date} and
// {heure} come from the clock.
QStringList valueWords(const Decor &decor);

// A picture file for the decor read (a regular file, no larger than a photo
// may be) and decoded upright. Throws Error with the reason.
QImage decodeDecorFile(const QString &path, QByteArray &bytes);

// "Ajouter une image…": asks for a picture ("OpenDecorDialog": the photo
// formats, PNG with its transparency among them), reads and decodes it on a
// worker, and lays it on top of the layers (newOverlayBox) as one step. The
// outcome is true once it is in; a cancelled dialog adds nothing.
void addOverlayImage(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                     const Then &then = {});
// The background's "Choisir une image…", the same way.
void chooseBackgroundImage(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                           const Then &then = {});

// "Ajouter un texte": a text box on top of the layers, centred, its size
// for `dpi`; returns its index.
std::size_t addText(TemplateModel &model, QUndoStack &history, int dpi);
// "Supprimer": takes out layer `index`. False when there is none.
bool removeLayer(TemplateModel &model, QUndoStack &history, std::size_t index);
// "Monter" (`by` 1, drawn later) and "Descendre" (-1): the layer's new index,
// or nothing when it is already at that end.
std::optional<std::size_t> moveLayer(TemplateModel &model, QUndoStack &history, std::size_t index, int by);

// The decor changed by `change` (made on a copy) as one step named `what`;
// no step when nothing changed.
void editDecor(TemplateModel &model, QUndoStack &history, const QString &what, history::MergeKey key,
               const std::function<void(Decor &)> &change);

// "Marge des photos": every photo fitted again, on a worker, to what its
// cell keeps with that margin (io's refitForStyle), and the margin with them
// as one step; photos from a package keep their pixels. A photo that cannot
// be fitted is told and nothing changes, as when the progress box's
// "Annuler" is pressed. The outcome is false when nothing changed.
void setPhotoMargin(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, int margin,
                    Resampling resampling, history::MergeKey key = 0, const Then &then = {});

// What a photo's menu does to its look.
enum class LookChange { TurnLeft, TurnRight, Mirror, Colour, Grey, Sepia };
PhotoLook changedLook(PhotoLook look, LookChange change);
// images[index] turned, mirrored or toned by `change`: fitted again from its
// kept bytes on a worker, its framing kept, as one step. A photo from a
// package is refused with lookRefused(). The outcome is false when nothing changed.
void changePhotoLook(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                     std::size_t index, LookChange change, Resampling resampling, const Then &then = {});
QString lookRefused();

} // namespace commands
} // namespace mirale
