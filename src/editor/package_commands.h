// SPDX-License-Identifier: MIT
#pragma once

#include "editor/background_work.h"
#include "model/template_model.h"

#include <functional>
#include <memory>

class QUndoStack;

namespace mirale {

class Prompts;
class WorkingPlace;

namespace commands {

// The editor's working place for packages: made at the first package command
// (a failure to make it is that command's error) and kept until the editor goes.
using PlaceHolder = std::unique_ptr<WorkingPlace>;
// The place held, made first when there is none yet (throws Error when it cannot be).
WorkingPlace &workingPlace(PlaceHolder &place);

// The package commands pack and unpack on workers of `work`, behind a
// progress box without "Annuler"; the editor waits for them when it closes.

// "Exporter un fichier  modifiable": packs the placed photos in the working
// place, then asks where to copy the package ("SaveDialog2"). Cancelled, the
// package stays in the working place and nothing is said. The outcome is
// true once the package is where the user asked.
void exportPackage(const TemplateModel &model, Prompts &prompts, BackgroundWork &work, PlaceHolder &place,
                   const Then &then = {});

// "Importer un fichier modifiable": asks for a package ("OpenDialog2"), or
// takes `path` when given (a file named on the command line), and replaces
// the photos with those it holds, only once all of them are read; then
// `replaced` runs (the window shows them) and the user is told. A package
// whose rectangles are not all cells of this template (made for another
// one) is imported only if the user says so. The import is one step of
// `history`; the outcome is true once it is in.
void importPackage(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                   PlaceHolder &place, const std::function<void()> &replaced, const QString &path = {},
                   const Then &then = {});

} // namespace commands
} // namespace mirale
