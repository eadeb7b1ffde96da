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

#include <QCoreApplication>

namespace mirale::commands {

namespace {

// The package steps' progress, in a box without "Annuler" that never shows
// its end before the step is over.
Progress packageProgress(WorkProgress &progress)
{
    return [&progress](double done) { progress.report(std::min(done, 0.99)); };
}

// Both package dialogs: the packages alone, the name proposed after the
// template's every time ("mariage.tm" gives "mariage.me").
FileDialogSpec packageDialog(const TemplateModel &model, const QString &name)
{
    FileDialogSpec spec;
    spec.name = name;
    spec.filter = QCoreApplication::translate("package_commands", "Fichier modifiable Mirale|*.me");
    spec.initialName = nameAfterTemplate(model.templatefilename, QStringLiteral("me"), QStringLiteral("export.me"));
    spec.resetName = true;
    spec.kind = FileKind::Packages;
    spec.templateFile = model.templatefilename;
    return spec;
}

// Asks where the package goes and copies it there (on a worker).
void copyExported(const TemplateModel &model, Prompts &prompts, BackgroundWork &work, const QString &archive,
                  const Then &then)
{
    FileDialogSpec spec = packageDialog(model, QStringLiteral("SaveDialog2"));
    spec.defaultSuffix = QStringLiteral("me");
    const QString dest = prompts.saveFile(spec);
    const QString clash = dest.isEmpty() ? QString() : outputClash(model, dest);
    if (!clash.isEmpty())
        prompts.error(clash);
    if (dest.isEmpty() || !clash.isEmpty()) {
        tell(then, false);
        return;
    }
    work.run<bool>(
        {QCoreApplication::translate("package_commands", "Export en cours…")},
        [archive, dest](WorkProgress &) {
            copyPackage(archive, dest);
            return true;
        },
        [&prompts, then](const Finished<bool> &done) {
            if (done.failure)
                prompts.error(exportFailure(done.failure));
            else if (done.result)
                prompts.message(QCoreApplication::translate("package_commands", "Exporté !"));
            tell(then, done.result.has_value());
        });
}

// A package made for another template would paste its photos at rectangles
// that are no cells here: the user says whether that is meant, then the
// photos go in as one step.
bool takeImported(TemplateModel &model, Prompts &prompts, QUndoStack &history, std::vector<image> loaded)
{
    if (const std::size_t off = photosOffCells(model, loaded).size(); off > 0) {
        const QString question =
            QCoreApplication::translate("package_commands",
                                        "Ce fichier modifiable n'a pas été fait pour ce template : %1.\n"
                                        "Importer quand même ?")
                .arg(offCellsText(off, loaded.size()));
        if (!prompts.confirm(question))
            return false;
    }
    history::replacePhotos(history, model, std::move(loaded), history::importStepName());
    return true;
}

} // namespace

WorkingPlace &workingPlace(PlaceHolder &place)
{
    // If making the place throws, `place` stays empty and the next command tries again.
    if (!place)
        place = editorWorkingPlace();
    return *place;
}

void exportPackage(const TemplateModel &model, Prompts &prompts, BackgroundWork &work, PlaceHolder &place,
                   const Then &then)
{
    QString folder, archive;
    try {
        const WorkingPlace &here = workingPlace(place);
        folder = here.workingFolder();
        archive = here.archive();
    } catch (...) {
        prompts.error(exportFailure(std::current_exception()));
        tell(then, false);
        return;
    }
    work.run<bool>(
        {QCoreApplication::translate("package_commands", "Export en cours…"), false, true},
        [photos = model.images, folder, archive](WorkProgress &progress) {
            mirale::exportPackage(photos, folder, archive, packageProgress(progress));
            return true;
        },
        [&model, &prompts, &work, archive, then](const Finished<bool> &done) {
            if (done.failure) {
                prompts.error(exportFailure(done.failure));
                tell(then, false);
            } else if (!done.complete()) {
                tell(then, false); // stopped: the editor closes
            } else {
                copyExported(model, prompts, work, archive, then);
            }
        });
}

void importPackage(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                   PlaceHolder &place, const std::function<void()> &replaced, const QString &path, const Then &then)
{
    FileDialogSpec spec = packageDialog(model, QStringLiteral("OpenDialog2"));
    spec.defaultSuffix = QStringLiteral(".me");
    const QString source = path.isEmpty() ? prompts.openFile(spec) : path;
    if (source.isEmpty()) {
        tell(then, false);
        return;
    }
    QString folder;
    try {
        folder = workingPlace(place).workingFolder();
    } catch (...) {
        prompts.error(importFailure(std::current_exception()));
        tell(then, false);
        return;
    }
    using Photos = std::vector<image>;
    work.run<Photos>(
        {QCoreApplication::translate("package_commands", "Import en cours…"), false, true},
        [source, folder](WorkProgress &progress) {
            return mirale::importPackage(source, folder, packageProgress(progress));
        },
        [&model, &prompts, &history, replaced, then](Finished<Photos> done) {
            if (done.failure)
                prompts.error(importFailure(done.failure));
            const bool taken = done.complete() && takeImported(model, prompts, history, std::move(*done.result));
            if (taken) {
                if (replaced)
                    replaced();
                prompts.message(QCoreApplication::translate("package_commands", "Importé !"));
            }
            tell(then, taken);
        });
}

} // namespace mirale::commands
