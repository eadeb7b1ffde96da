// SPDX-License-Identifier: MIT
#include "editor/print_commands.h"

#include "editor/history.h"
#include "editor/prompts.h"
#include "io/photo_file.h"
#include "io/print_settings_store.h"
#include "model/error.h"
#include "model/photo_errors.h"
#include "photos/photo_placement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace mirale::commands {

namespace {

// What the worker reads: copies, never the model, which the window still paints.
struct RefitRequest
{
    image photo; // shares its bytes and pixels with the model's entry
    PhotoTarget target;
};

struct RefitOutcome
{
    std::vector<std::optional<QImage>> bitmaps; // per request; none when it failed
    std::vector<QString> reasons; // per request; why it failed
};

RefitOutcome refitAll(const std::vector<RefitRequest> &requests, Resampling resampling, WorkProgress &progress)
{
    RefitOutcome out;
    out.bitmaps.resize(requests.size());
    out.reasons.resize(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (progress.stopAsked())
            return out; // thrown away: the photos stay as they were
        try {
            const image &photo = requests[i].photo;
            const PhotoTarget &target = requests[i].target;
            out.bitmaps[i] = photo.canBeFramed() ? refitPhoto(photo, target, resampling, photo.framing).bitmap
                                                 : photoIntoCell(photo.source, target, resampling).bitmap;
        } catch (...) {
            out.reasons[i] = reasonOf(std::current_exception(), photoOutOfMemoryMessage());
        }
        progress.report(double(i + 1) / double(requests.size()));
    }
    return out;
}

// The one message about the photos left as they were, or empty when there are none.
QString keptReport(const std::vector<RefitRequest> &requests, const RefitOutcome &outcome, int imported)
{
    QStringList failed;
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (!outcome.bitmaps[i])
            failed << QStringLiteral("« %1 » : %2")
                          .arg(QFileInfo(requests[i].photo.source).fileName(), outcome.reasons[i]);
    QStringList lines;
    if (!failed.isEmpty()) {
        lines << (failed.size() == 1
                      ? QCoreApplication::translate("print_commands",
                                                    "Cette photo n'a pas pu être recalculée et garde ses pixels :")
                      : QCoreApplication::translate(
                          "print_commands", "Ces photos n'ont pas pu être recalculées et gardent leurs pixels :"));
        lines << failed;
    }
    if (imported == 1)
        lines << QCoreApplication::translate("print_commands",
                                             "1 photo importée d'un fichier modifiable garde ses pixels.");
    else if (imported > 1)
        lines << QCoreApplication::translate("print_commands",
                                             "%1 photos importées d'un fichier modifiable gardent leurs pixels.")
                     .arg(imported);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

namespace {

// The photos to make again (each with its index in the model), and how
// many came from a package.
struct RefitPlan
{
    std::vector<RefitRequest> requests;
    std::vector<std::size_t> indexes;
    int imported = 0;
};

RefitPlan planRefit(const TemplateModel &model)
{
    RefitPlan plan;
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        const image &photo = model.images[i];
        if (photo.source.isEmpty()) {
            ++plan.imported;
            continue;
        }
        plan.requests.push_back({photo,
                                 photoTarget(model,
                                             CellBounds{photo.hautGauche.x(), photo.basdroit.x(), photo.hautGauche.y(),
                                                        photo.basdroit.y()})});
        plan.indexes.push_back(i);
    }
    return plan;
}

// The new bitmaps in, as one step (none when no bitmap changed).
void applyRefit(TemplateModel &model, QUndoStack &history, const RefitPlan &plan, RefitOutcome &outcome)
{
    std::vector<image> refitted = model.images;
    bool changed = false;
    for (std::size_t r = 0; r < plan.requests.size(); ++r)
        if (outcome.bitmaps[r]) {
            refitted[plan.indexes[r]].bitmap = std::move(*outcome.bitmaps[r]);
            changed = true;
        }
    if (changed)
        history::replacePhotos(history, model, std::move(refitted), history::refitStepName());
}

void told(const std::function<void(Refit)> &then, Refit how)
{
    if (then)
        then(how);
}

} // namespace

void refitPhotos(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                 Resampling resampling, const std::function<void(Refit)> &then)
{
    RefitPlan plan = planRefit(model);
    if (plan.requests.empty()) {
        if (const QString report = keptReport({}, {}, plan.imported); !report.isEmpty())
            prompts.message(report);
        told(then, Refit::Done);
        return;
    }
    std::vector<RefitRequest> requests = plan.requests;
    work.run<RefitOutcome>(
        {QCoreApplication::translate("print_commands", "Recalcul des photos..."), true, true},
        [requests = std::move(requests), resampling](WorkProgress &progress) {
            return refitAll(requests, resampling, progress);
        },
        [&model, &prompts, &history, plan = std::move(plan), then](Finished<RefitOutcome> done) {
            if (done.failure)
                prompts.error(reasonOf(done.failure, photosOutOfMemoryMessage()));
            if (!done.complete()) {
                told(then, Refit::Cancelled);
                return;
            }
            applyRefit(model, history, plan, *done.result);
            if (const QString report = keptReport(plan.requests, *done.result, plan.imported); !report.isEmpty())
                prompts.message(report);
            told(then, Refit::Done);
        });
}

void switchResampling(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                      PrintSettings &settings, Resampling wanted, QSettings &store, const Then &then)
{
    if (wanted == settings.resampling) {
        tell(then, true);
        return;
    }
    refitPhotos(model, prompts, history, work, wanted, [&settings, wanted, &store, then](Refit how) {
        if (how == Refit::Done) {
            settings.resampling = wanted;
            savePrintSettings(store, settings);
        }
        tell(then, how == Refit::Done);
    });
}

void editPrintSettings(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                       PrintSettings &settings, QSettings &store, const Then &then)
{
    const std::optional<PrintSettings> chosen = prompts.askPrintSettings(settings);
    if (!chosen || *chosen == settings) {
        tell(then, false);
        return;
    }
    if (const QString problem = jpegSettingsProblem(chosen->jpeg); !problem.isEmpty()) {
        prompts.error(problem);
        tell(then, false);
        return;
    }
    const PrintSettings before = settings;
    settings.jpeg = chosen->jpeg;
    settings.minimumDotsPerInch = chosen->minimumDotsPerInch;
    const auto finish = [&settings, &store, before, then] {
        if (settings != before)
            savePrintSettings(store, settings);
        tell(then, settings != before);
    };
    if (chosen->resampling == settings.resampling) {
        finish();
        return;
    }
    // A cancelled re-fit keeps the earlier smoothing; the JPEG settings still apply.
    refitPhotos(model, prompts, history, work, chosen->resampling,
                [&settings, wanted = chosen->resampling, finish](Refit how) {
                    if (how == Refit::Done)
                        settings.resampling = wanted;
                    finish();
                });
}

} // namespace mirale::commands
