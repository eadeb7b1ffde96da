// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

class QSettings;

namespace mirale {

class Prompts;

namespace commands {

enum class Opening { Opened, Cancelled, Failed };

// Asks for a .tm file ("OpenDialog1") and loads it into the model, file name
// included; given `path` (a file named on the command line or in the recent
// list), that file is loaded without asking. A file that fails to load is
// reported ("Erreur ! Fichier incorrect !", then the file and why) and
// changes nothing.
// `folder`, when given, is where the file dialog opens (a package's own, when
// the template to fill it is asked for).
// Every template opened or saved here goes to the top of the recent
// templates kept in `store`, with the model's mode.
Opening openTemplate(TemplateModel &model, Prompts &prompts, QSettings &store, const QString &path = {},
                     const QString &folder = {});

// "Enregistrer le template": writes to the template's own file, or asks for
// one as saveTemplateAs does when it has none yet. Both return true once the
// file is written. Every save of a template goes through these two.
bool saveTemplate(TemplateModel &model, Prompts &prompts, QSettings &store);

// "Enregistrer sous le template": asks for a file ("SaveDialog1") and writes
// there; the template takes that file name once the file is written.
bool saveTemplateAs(TemplateModel &model, Prompts &prompts, QSettings &store);

} // namespace commands
} // namespace mirale
