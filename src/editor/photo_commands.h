// SPDX-License-Identifier: MIT
#pragma once

#include "editor/background_work.h"
#include "model/cell_bounds.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QUndoStack;

namespace mirale {

class Prompts;

namespace commands {

// The commands over the photos decode and fit on a worker of `work`; the
// model changes once the work is over, on the window's thread. Each tells
// its outcome through `then`, once over (at once when no work was needed).

// Asks for a JPEG ("OpenPictureDialog1") and puts it, upright and covering,
// into the cell around the template position (x, y), its pixels computed
// the `resampling` way, as one step of `history` (a photo already filling
// exactly that rectangle is replaced). When that cell is empty the dialog
// takes several files, placed as placePhotosAt does. The outcome is false
// when no photo could be placed (the reason is shown, nothing changes). A
// cancelled dialog places nothing, and the outcome is true.
void placePhotoAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, int x, int y,
                  Resampling resampling = Resampling::Plain, const std::function<void()> &placed = {},
                  const Then &then = {});

// Puts the photo files `paths` (chosen in the dialog, or dropped on the page
// at (x, y)) into the cell around (x, y), then, in the order given, into the
// empty cells that follow it in reading order (pageCells), all as one step of
// `history`, on a worker with a progress box whose "Annuler" places none of
// them. A file that cannot be read is
// shown with the decoder's reason and leaves its cell to the next file; the
// photos left without an empty cell are named in one message (a file left
// over that is no photo is named with the others that could not be read,
// for what it is). Once the photos are in the model, and before any message,
// `placed` runs (the window shows them). One file alone is a placement like
// the dialog's. The outcome is false when no photo was placed and something
// went wrong.
void placePhotosAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                   const QStringList &paths, int x, int y, Resampling resampling = Resampling::Plain,
                   const std::function<void()> &placed = {}, const Then &then = {});

// The cells `count` photos dropped at template position (x, y) go into, in
// turn: the cell around (x, y), then the empty cells that follow it in
// reading order (pageCells), as many as there are, up to `count`. Both
// placePhotosAt and the page's mark of where a drop lands take them from here.
std::vector<CellBounds> dropCells(const TemplateModel &model, int x, int y, std::size_t count);
// How many of `paths` start as a photo, told by their first bytes: those
// are the ones a drop places (a file that is no photo leaves its cell to the
// next one).
std::size_t photoFileCount(const QStringList &paths);

// Where a photo dragged with the mouse goes: images[from], from its rectangle
// `start` into `end`, and the photo images[*other] there, when there is one,
// the other way (the two swap).
struct PlannedMove
{
    std::size_t from = 0;
    std::optional<std::size_t> other;
    CellBounds start, end;
};
// The move movePhoto makes for a drag from template position (fromX, fromY)
// to (toX, toY); none when nothing moves: no photo at the start, or the end
// inside the photo's own rectangle (that drag frames the photo in it,
// PhotoFramingController), or in the same cell. Both movePhoto and the page's
// mark of where the photo goes take it from here.
std::optional<PlannedMove> plannedMove(const TemplateModel &model, int fromX, int fromY, int toX, int toY);

// A photo dragged from template position (fromX, fromY) to (toX, toY): the
// topmost photo at the start goes into the cell at the end; a photo already
// there goes the other way, into the first one's rectangle (the two swap).
// Each is fitted anew to its rectangle from its source, the `resampling` way;
// a photo from a package, without a source, keeps its pixels, stretched onto
// the new rectangle. One step of `history`. The outcome is false when nothing
// moved (plannedMove found no move, or a source could not be read: the
// reason is shown and nothing changes).
void movePhoto(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, int fromX, int fromY,
               int toX, int toY, Resampling resampling = Resampling::Plain, const Then &then = {});

// The framing of images[index] (where it sits in its cell, how close): the
// photo is fitted anew from its kept bytes, the `resampling` way, as one step
// of `history` ("le cadrage de la photo"). A photo from a package, which has
// no bytes, is refused with framingRefused(). The outcome is false when
// nothing changed.
void framePhoto(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, std::size_t index,
                const Framing &framing, Resampling resampling = Resampling::Plain, const Then &then = {});
// "Recentrer": the topmost photo at template position (x, y) back to the
// centre crop of a fresh placement.
void recentrePhotoAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, int x, int y,
                     Resampling resampling = Resampling::Plain, const Then &then = {});
// Why a photo from a package cannot be framed.
QString framingRefused();

// "Retirer la photo": takes out the topmost photo shown at template position
// (x, y), as one step of `history`. Returns false when there is none.
bool removePhotoAt(TemplateModel &model, QUndoStack &history, int x, int y);

// "Enregistrer l'image résultante": asks for a file ("SavePictureDialog1",
// named after the template) and writes the page there as one JPEG at full
// resolution, with `print`'s quality, colour subsampling and print
// resolution, and a progress box that can stop it (nothing is written then).
// When photos would print below `print`'s minimum resolution, the user is
// asked first ("2 photos seront imprimées sous 150 dpi. Enregistrer quand
// même ?"), and nothing is written unless they agree. The outcome is true
// once it is written.
void saveResultImage(const TemplateModel &model, Prompts &prompts, BackgroundWork &work,
                     const PrintSettings &print = {}, const Then &then = {});

} // namespace commands
} // namespace mirale
