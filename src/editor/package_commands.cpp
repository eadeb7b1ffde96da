// SPDX-License-Identifier: MIT
#include "editor/package_commands.h"

#include "editing/package_fit.h"
#include "editor/history.h"
#include "editor/output_clash.h"
#include "editor/prompts.h"
#include "io/package.h"
#include "io/working_place.h"
#include "model/error.h"

#include <algorithm>

namespace mirale::commands {

namespace {

// The package steps' progress, in a box without "Annuler".
struct PackageProgress
{
    PackageProgress(Prompts &prompts, const QString &label) : report(prompts.progress(label, false)) { }
    Progress callback()
    {
        return [this](double done) { report->update(std::min(done, 0.99)); };
    }
    std::unique_ptr<ProgressReport> report;
};

} // namespace

WorkingPlace &workingPlace(PlaceHolder &place)
{
    if (!place)
        place = editorWorkingPlace();
    return *place;
}

bool exportPackage(const TemplateModel &model, Prompts &prompts, PlaceHolder &place)
{
    try {
        const WorkingPlace &here = workingPlace(place);
        {
            PackageProgress progress(prompts, QStringLiteral("Export en cours…"));
            mirale::exportPackage(model.images, here.workingFolder(), here.archive(), progress.callback());
        }
        FileDialogSpec spec;
        spec.name = QStringLiteral("SaveDialog2");
        spec.defaultSuffix = QStringLiteral("me");
        spec.initialName = QStringLiteral("export");
        spec.resetName = true;
        const QString dest = prompts.saveFile(spec);
        if (!dest.isEmpty()) {
            if (const QString clash = outputClash(model, dest); !clash.isEmpty()) {
                prompts.error(clash);
                return false;
            }
            copyPackage(here.archive(), dest);
            prompts.message(QStringLiteral("Exporté !"));
            return true;
        }
    } catch (...) {
        prompts.error(exportFailure(std::current_exception()));
    }
    return false;
}

void importPackage(TemplateModel &model, Prompts &prompts, QUndoStack &history, PlaceHolder &place,
                   const std::function<void()> &replaced, const QString &path)
{
    try {
        FileDialogSpec spec;
        spec.name = QStringLiteral("OpenDialog2");
        spec.defaultSuffix = QStringLiteral(".me");
        spec.initialName = QStringLiteral("export.me");
        const QString source = path.isEmpty() ? prompts.openFile(spec) : path;
        if (source.isEmpty())
            return;
        std::vector<image> loaded;
        {
            PackageProgress progress(prompts, QStringLiteral("Import en cours…"));
            loaded = mirale::importPackage(source, workingPlace(place).workingFolder(), progress.callback());
        }
        // A package made for another template would paste its photos at
        // rectangles that are no cells here: the user says whether that is meant.
        if (const std::size_t off = photosOffCells(model, loaded).size(); off > 0) {
            const QString question = QStringLiteral("Ce fichier modifiable n'a pas été fait pour ce template : %1.\n"
                                                    "Importer quand même ?")
                                         .arg(offCellsText(off, loaded.size()));
            if (!prompts.confirm(question))
                return;
        }
        history::replacePhotos(history, model, std::move(loaded), history::importStepName());
        if (replaced)
            replaced();
        prompts.message(QStringLiteral("Importé !"));
    } catch (...) {
        prompts.error(importFailure(std::current_exception()));
    }
}

} // namespace mirale::commands
