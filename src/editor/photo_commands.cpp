// SPDX-License-Identifier: MIT
#include "editor/photo_commands.h"

#include "editing/cells.h"
#include "editing/hit_tests.h"
#include "editor/history.h"
#include "editor/prompts.h"
#include "io/result_export.h"
#include "model/error.h"
#include "photos/photo_placement.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>

namespace mirale::commands {

bool placePhotoAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, int x, int y, Resampling resampling)
{
    const QString path = prompts.openFile({QStringLiteral("OpenPictureDialog1"),
                                           QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg"),
                                           QStringLiteral(".jpg"),
                                           {},
                                           false,
                                           true});
    if (path.isEmpty())
        return true;

    // The decode runs on a worker so that the window keeps painting; it reads
    // only the path and the rectangle, never the model.
    const CellBounds cell = findPhotoCell(model, x, y);
    std::future<image> placing =
        std::async(std::launch::async, [path, cell, resampling] { return photoIntoCell(path, cell, resampling); });
    if (placing.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const std::unique_ptr<ProgressReport> progress =
            prompts.progress(QStringLiteral("Placement de la photo..."), false);
        // Presses wait until the photo is in: no second placement inside this one.
        while (placing.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            progress->update(-1);
    }
    try {
        history::placePhoto(history, model, placing.get());
    } catch (...) {
        prompts.error(reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour la photo.")));
        return false;
    }
    return true;
}

bool removePhotoAt(TemplateModel &model, QUndoStack &history, int x, int y)
{
    const std::optional<std::size_t> index = photoAt(model, x, y);
    if (!index)
        return false;
    history::removePhoto(history, model, *index);
    return true;
}

bool saveResultImage(const TemplateModel &model, Prompts &prompts, const JpegSettings &jpeg)
{
    const QString path =
        prompts.saveFile({QStringLiteral("SavePictureDialog1"), QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg"),
                          QStringLiteral(".jpg"), QStringLiteral("resultat.jpg"),
                          /*resetName=*/false, /*preview=*/true});
    if (path.isEmpty())
        return false;

    bool written = false;
    QString failure;
    {
        // Gone before any message box: its show timer would otherwise fire
        // inside the box's own event loop.
        const std::unique_ptr<ProgressReport> progress =
            prompts.progress(QStringLiteral("Enregistrement de l'image résultante..."), true);
        const auto step = [&progress](int done, int total) {
            return progress->update(double(done) / double(std::max(total, 1)));
        };
        try {
            written = exportResult(model, path, step, currentPalette(), jpeg);
        } catch (...) {
            failure =
                reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour enregistrer l'image."));
        }
    }
    if (!failure.isEmpty()) {
        prompts.error(failure);
        return false;
    }
    if (written)
        prompts.message(QStringLiteral("Enregistré !"));
    return written;
}

} // namespace mirale::commands
