// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QString>

class QSettings;
class QUndoStack;

namespace mirale {

class Prompts;

namespace commands {

QString unsavedTemplateQuestion(); // "Enregistrer les modifications du template ?"
QString unsavedPhotosQuestion(); // "Les photos placées ne sont pas enregistrées. Fermer quand même ?"

// Whether the editor may close now. `history` is clean when nothing changed
// since the opening or since the work was last saved (the template in the
// editing modes; the result or a package in the filling mode), and then
// nothing is asked. Otherwise, in the editing modes: Enregistrer saves the
// template as "Enregistrer le template" does (asking for a file when it has
// none; the recent templates in `store` then list it) and lets the editor close
// only once it is written; Ne pas enregistrer closes; Annuler keeps
// everything. In the filling mode: Fermer closes, Annuler keeps everything.
bool mayClose(TemplateModel &model, Prompts &prompts, QUndoStack &history, QSettings &store);

} // namespace commands
} // namespace mirale
