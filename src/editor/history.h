// SPDX-License-Identifier: MIT
#pragma once

#include "editing/line_deletion.h"
#include "model/template_model.h"

#include <QString>

#include <cstddef>
#include <vector>

class QUndoStack;

namespace mirale::history {

// Every change the editor makes to the template or to the photos is one step
// of the opening's QUndoStack ("Annuler ..." / "Rétablir ..."). Pushing a
// step is what makes the change; undoing it puts the model back as it was,
// lists and order included. A step keeps the values it moved (QImage shares
// its pixels), so undoing or redoing never decodes and never touches a file.

// The line just appended to `list` by an adding action becomes a step.
void lineAdded(QUndoStack &history, TemplateModel &model, LineList list);
// Takes out that line; undone, it goes back at its index in its list.
void removeLine(QUndoStack &history, TemplateModel &model, const LineRef &line);
// The line colour, and the thickness: consecutive thickness changes (typing
// "25" is two) make one step, and none at all when they end where they began.
void setColour(QUndoStack &history, TemplateModel &model, Colour colour);
void setThickness(QUndoStack &history, TemplateModel &model, int thickness);

// The four line lists at once, as one step named `what`: the model's take
// those of `lines` (its other fields play no part), and undoing puts back
// those it had.
void replaceLines(QUndoStack &history, TemplateModel &model, const TemplateModel &lines, const QString &what);

// A photo placed: it replaces the entry of `images` whose rectangle is
// exactly its own (the topmost one, when several), or is appended. Either
// way it ends on top, so the page shows what it showed before the change
// with one bitmap less underneath.
void placePhoto(QUndoStack &history, TemplateModel &model, image photo);
// Takes out images[index].
void removePhoto(QUndoStack &history, TemplateModel &model, std::size_t index);
// All the photos at once, as one step named `what` (a package imported, the
// photos fitted again).
void replacePhotos(QUndoStack &history, TemplateModel &model, std::vector<image> photos, const QString &what);

// The names of the steps, as they follow "Annuler" and "Rétablir".
QString importStepName(); // "l'import du fichier modifiable"
QString refitStepName(); // "le recalcul des photos"
QString fillStepName(); // "le placement des photos"
QString moveStepName(); // "le déplacement de la photo"
QString swapStepName(); // "l'échange des photos"
QString frameStepName(); // "le cadrage de la photo"

} // namespace mirale::history
