// SPDX-License-Identifier: MIT
#pragma once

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

// "Exporter un fichier  modifiable": packs the placed photos in the working
// place, then asks where to copy the package ("SaveDialog2"). Cancelled, the
// package stays in the working place and nothing is said. Returns true once
// the package is where the user asked.
bool exportPackage(const TemplateModel &model, Prompts &prompts, PlaceHolder &place);

// "Importer un fichier modifiable": asks for a package ("OpenDialog2"), or
// takes `path` when given (a file named on the command line), and replaces
// the photos with those it holds, only once all of them are read; then
// `replaced` runs (the window shows them) and the user is told. A package
// whose rectangles are not all cells of this template (made for another
// one) is imported only if the user says so. The import is one step of
// `history`.
void importPackage(TemplateModel &model, Prompts &prompts, QUndoStack &history, PlaceHolder &place,
                   const std::function<void()> &replaced, const QString &path = {});

} // namespace commands
} // namespace mirale
