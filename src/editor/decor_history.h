// SPDX-License-Identifier: MIT
#pragma once

#include "model/decor.h"
#include "model/template_model.h"

#include <QString>

#include <cstdint>
#include <vector>

class QUndoStack;

namespace mirale::history {

// The decor's changes as steps of the opening's history (history.h): a step
// keeps the whole decor before and after it (its images' bytes and pictures
// are shared, not copied), and, for a change that fits the photos again
// (the margin), the photos before and after it too.
//
// A step given a merge key takes in the next step of the same key, so that
// the successive changes of one field (a spin box's steps, a text being
// typed) are one step; it leaves the history when they end where they began.
// Key 0 never merges.
using MergeKey = std::uint64_t;
void changeDecor(QUndoStack &history, TemplateModel &model, Decor after, const QString &what, MergeKey key = 0);
void changeDecorAndPhotos(QUndoStack &history, TemplateModel &model, Decor after, std::vector<image> photos,
                          const QString &what, MergeKey key = 0);

// The names of the steps, as they follow "Annuler" and "Rétablir".
QString addImageStepName(); // "l'ajout de l'image"
QString addTextStepName(); // "l'ajout du texte"
QString removeLayerStepName(); // "la suppression du calque"
QString orderStepName(); // "le changement d'ordre des calques"
QString moveLayerStepName(); // "le déplacement du calque"
QString resizeLayerStepName(); // "le redimensionnement du calque"
QString backgroundStepName(); // "le changement du fond"
QString marginStepName(); // "le changement de marge des photos"
QString borderStepName(); // "le changement de bordure des photos"
QString textStepName(); // "le changement du texte"
QString valuesStepName(); // "le changement des valeurs du projet"
QString turnStepName(); // "la rotation de la photo"
QString mirrorStepName(); // "le miroir de la photo"
QString toneStepName(); // "le changement de teinte de la photo"

} // namespace mirale::history
