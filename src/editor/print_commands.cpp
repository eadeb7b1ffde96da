// SPDX-License-Identifier: MIT
#include "editor/print_commands.h"

#include "editor/history.h"
#include "editor/prompts.h"
#include "io/photo_file.h"
#include "io/print_settings_store.h"
#include "model/error.h"
#include "photos/photo_placement.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <vector>

namespace mirale::commands {

namespace {

// What the worker reads: copies, never the model, which the window still paints.
struct RefitRequest
{
    image photo; // shares its bytes and pixels with the model's entry
    CellBounds cell;
};

struct RefitOutcome
{
    std::vector<std::optional<QImage>> bitmaps; // per request; none when it failed
    std::vector<QString> reasons; // per request; why it failed
    bool stopped = false;
};

RefitOutcome refitAll(const std::vector<RefitRequest> &requests, Resampling resampling, const std::atomic<bool> &stop,
                      std::atomic<int> &done)
{
    RefitOutcome out;
    out.bitmaps.resize(requests.size());
    out.reasons.resize(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (stop) {
            out.stopped = true;
            return out;
        }
        try {
            const image &photo = requests[i].photo;
            out.bitmaps[i] = photo.canBeFramed() ? refitPhoto(photo, requests[i].cell, resampling, photo.framing).bitmap
                                                 : photoIntoCell(photo.source, requests[i].cell, resampling).bitmap;
        } catch (...) {
            out.reasons[i] = reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour la photo."));
        }
        ++done;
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
                      ? QStringLiteral("Cette photo n'a pas pu être recalculée et garde ses pixels :")
                      : QStringLiteral("Ces photos n'ont pas pu être recalculées et gardent leurs pixels :"));
        lines << failed;
    }
    if (imported == 1)
        lines << QStringLiteral("1 photo importée d'un fichier modifiable garde ses pixels.");
    else if (imported > 1)
        lines << QStringLiteral("%1 photos importées d'un fichier modifiable gardent leurs pixels.").arg(imported);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

Refit refitPhotos(TemplateModel &model, Prompts &prompts, QUndoStack &history, Resampling resampling)
{
    std::vector<RefitRequest> requests;
    std::vector<std::size_t> indexes; // of each request's photo in model.images
    int imported = 0;
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        const image &photo = model.images[i];
        if (photo.source.isEmpty()) {
            ++imported;
            continue;
        }
        requests.push_back(
            {photo, CellBounds{photo.hautGauche.x(), photo.basdroit.x(), photo.hautGauche.y(), photo.basdroit.y()}});
        indexes.push_back(i);
    }

    RefitOutcome outcome;
    if (!requests.empty()) {
        QString failure;
        {
            // Gone before any message box, as the other progress boxes.
            const std::unique_ptr<ProgressReport> progress =
                prompts.progress(QStringLiteral("Recalcul des photos..."), true);
            std::atomic<bool> stop = false;
            std::atomic<int> done = 0;
            try {
                std::future<RefitOutcome> work = std::async(std::launch::async, [&requests, resampling, &stop, &done] {
                    return refitAll(requests, resampling, stop, done);
                });
                while (work.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
                    if (!progress->update(double(done) / double(requests.size())))
                        stop = true;
                }
                outcome = work.get();
                if (!outcome.stopped && !progress->update(1.0))
                    outcome.stopped = true;
            } catch (...) {
                failure = reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour les photos."));
            }
        }
        if (!failure.isEmpty()) {
            prompts.error(failure);
            return Refit::Cancelled;
        }
        if (outcome.stopped)
            return Refit::Cancelled;
        std::vector<image> refitted = model.images;
        bool changed = false;
        for (std::size_t r = 0; r < requests.size(); ++r)
            if (outcome.bitmaps[r]) {
                refitted[indexes[r]].bitmap = std::move(*outcome.bitmaps[r]);
                changed = true;
            }
        if (changed)
            history::replacePhotos(history, model, std::move(refitted), history::refitStepName());
    }
    const QString report = keptReport(requests, outcome, imported);
    if (!report.isEmpty())
        prompts.message(report);
    return Refit::Done;
}

bool switchResampling(TemplateModel &model, Prompts &prompts, QUndoStack &history, PrintSettings &settings,
                      Resampling wanted, QSettings &store)
{
    if (wanted == settings.resampling)
        return true;
    if (refitPhotos(model, prompts, history, wanted) == Refit::Cancelled)
        return false;
    settings.resampling = wanted;
    savePrintSettings(store, settings);
    return true;
}

bool editPrintSettings(TemplateModel &model, Prompts &prompts, QUndoStack &history, PrintSettings &settings,
                       QSettings &store)
{
    const std::optional<PrintSettings> chosen = prompts.askPrintSettings(settings);
    if (!chosen || *chosen == settings)
        return false;
    if (const QString problem = jpegSettingsProblem(chosen->jpeg); !problem.isEmpty()) {
        prompts.error(problem);
        return false;
    }
    const PrintSettings before = settings;
    settings.jpeg = chosen->jpeg;
    settings.minimumDotsPerInch = chosen->minimumDotsPerInch;
    // A cancelled re-fit keeps the earlier smoothing; the JPEG settings still apply.
    if (chosen->resampling != settings.resampling
        && refitPhotos(model, prompts, history, chosen->resampling) == Refit::Done)
        settings.resampling = chosen->resampling;
    if (settings == before)
        return false;
    savePrintSettings(store, settings);
    return true;
}

} // namespace mirale::commands
